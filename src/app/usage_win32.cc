/*
 * Gives --help its Windows wording as one literal, which answer_option passes through
 * with_line_ends before writing it.
 */
#include "app/usage.h"

namespace hgbell {

std::string_view usage_text() {
  // The compiler joins these pieces with nothing between them, so each needs its own \n, and a
  // piece holding only \n makes the blank line between paragraphs. In the option list the
  // descriptions start after 25 characters ("Usage: " is 7, "hgbell" 6, then 12 blanks); a longer
  // option takes its extra width from those blanks, and a continued description is indented by the
  // full 25.
  return "Usage: hgbell            write today's \"Who Called Recently\" bulletins\n"
         "       hgbell setup      ask the ten questions and write hgbell.cfg\n"
         "       hgbell --watch    keep the bulletins current: a run now, and again\n"
         "                         whenever hgbell.cfg, the user file or the date changes\n"
         "       hgbell --help     show this text\n"
         "       hgbell --version  show the version\n"
         "\n"
         "Run in the folder that holds hgbell.cfg. A run reads the host's user file\n"
         "(line 6 of hgbell.cfg), picks the users whose last call was today and\n"
         "replaces the MONO and the ANSI bulletin (lines 7 and 8); its work files\n"
         "(hgbw*.dat) are made in the current folder and deleted at the end.\n"
         "\n"
         "--watch looks about once a second and runs once a changed file has been\n"
         "still for a second (at most five seconds after it began to change), and\n"
         "just after midnight. Each run writes two lines: its date and time, and the\n"
         "bulletins written or the cause of its failure, which keeps the earlier\n"
         "bulletins. Ctrl-C or Ctrl-Break end it once a run in progress is done.\n"
         "\n"
         "Exit status: 0 done (a watch ended by Ctrl-Break too), 1 an error (its\n"
         "cause on standard error), 2 an unknown option or a word after --watch,\n"
         "130 Ctrl-C (Ctrl-Break too, but for a watch), 129 the console window\n"
         "closed during a run.\n"
         "\n"
         "See HGBELL.TXT and README.TXT beside hgbell.exe.\n";
}

}  // namespace hgbell
