/*
 * Answers the command lines that need no run: it writes one text, to `out_fd` for help and version
 * or to `error_fd` for a refused word, and gives the exit status. The caller passes the chosen
 * mode together with the tail it was chosen from, because the refusals quote words out of that
 * tail. Each text is put together with LF line ends and goes through with_line_ends just before
 * write_all. For the other modes nothing is written and no status comes back.
 */
#include "app/usage.h"

#include <string>

#include "app/mode_choice.h"
#include "app/program.h"
#include "base/product.h"
#include "console/stream_io.h"

namespace hgbell {

namespace {

/// The tail after its first word, less the blanks around it.
std::string words_after_first(std::string_view tail) {
  // The tail must hold a second word: with only blanks after the first, find_first_not_of gives
  // npos, which remove_prefix may not take.
  std::string_view rest = after_first_word(tail);
  rest.remove_prefix(rest.find_first_not_of(' '));
  // The index of the last non-blank plus one is the length to keep, and blanks between words stay:
  // "big  red " has its last non-blank at 7, so 8 bytes are kept.
  return std::string(rest.substr(0, rest.find_last_not_of(' ') + 1));
}

}  // namespace

std::optional<int> answer_option(Mode mode, std::string_view tail, int out_fd, int error_fd) {
  switch (mode) {
    case Mode::kHelp:
      (void)write_all(out_fd, with_line_ends(usage_text()));
      // The result of write_all is dropped in each of these answers, so a failed write does not
      // change the status.
      return kExitSuccess;
    case Mode::kVersion:
      (void)write_all(out_fd, with_line_ends(std::string("hgbell ") + kVersion + "\n"));
      return kExitSuccess;
    case Mode::kUnknownOption:
      (void)write_all(error_fd,
                      with_line_ends("hgbell: unknown option '" + first_word(tail) + "'\nTry 'hgbell --help'.\n"));
      return kExitUsage;
    case Mode::kWatchWithWord:
      (void)write_all(error_fd, with_line_ends("hgbell: --watch takes no other word: '" +
                                               first_word(after_first_word(tail)) + "'\nTry 'hgbell --help'.\n"));
      return kExitUsage;
    case Mode::kShowWithWord:
      (void)write_all(error_fd, with_line_ends("hgbell: --show takes mono, ansi or nothing: '" +
                                               words_after_first(tail) + "'\nTry 'hgbell --help'.\n"));
      // The whole rest is quoted, not one word: for `--show mono big` in this mode, 'mono' alone
      // would name a word that the same message allows.
      return kExitUsage;
    // Listed one by one instead of under a default, so that a compiler that checks switches can
    // point out a Mode added without a case.
    case Mode::kRun:
    case Mode::kSetup:
    case Mode::kWatch:
    case Mode::kShowAnsi:
    case Mode::kShowMono:
      break;
  }
  // Nothing is distinct from a status of 0, so the caller must test whether there is a value
  // before it uses it.
  return std::nullopt;
}

// The view is of a string literal, so it stays valid for the whole run. The shared part stops in
// mid-sentence, and both branches below must go on from there and carry the closing semicolon.
std::string_view usage_text() {
  // One text, with what differs on Windows: no signals but Ctrl-C and
  // Ctrl-Break, no drive folders (paths are Windows' own), the manual as a
  // text file beside the program.
  return "Usage: hgbell            write today's \"Who Called Recently\" bulletins\n"
         "       hgbell setup      ask the ten questions and write hgbell.cfg\n"
         "       hgbell --watch    keep the bulletins current: a run now, and again\n"
         "                         whenever hgbell.cfg, the user file or the date changes\n"
         "       hgbell --show     show the ANSI bulletin as callers see it, colours and\n"
         "                         all; --show mono the MONO one (reads only)\n"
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
#ifdef _WIN32
         "bulletins. Ctrl-C or Ctrl-Break end it once a run in progress is done.\n"
         "\n"
         "Exit status: 0 done (a watch ended by Ctrl-Break too), 1 an error (its\n"
         "cause on standard error), 2 an unknown option or a word after --watch,\n"
         "130 Ctrl-C (Ctrl-Break too, but for a watch), 129 the console window\n"
         "closed during a run.\n"
         "\n"
         "See HGBELL.TXT and README.TXT beside hgbell.exe.\n";
#else
         "bulletins. SIGTERM, SIGHUP or Ctrl-C end it once a run in progress is done.\n"
         "\n"
         "Environment:\n"
         "  HGBELL_DRIVE_C  the folder that the BBS sees as drive C: (likewise\n"
         "                  HGBELL_DRIVE_D for D: and so on), for DOS paths such as\n"
         "                  C:\\TRIBBS\\MWORK\\USERS.DAT in hgbell.cfg; when not set, from\n"
         "                  hgbell.env in this folder (setup writes it)\n"
         "\n"
         "Exit status: 0 done (a watch ended by SIGTERM or SIGHUP too), 1 an error\n"
         "(its cause on standard error), 2 an unknown option or a word after --watch,\n"
         "130 setup or a watch interrupted by Ctrl-C, 128+n ended by signal n.\n"
         "\n"
         "See hgbell(1).\n";
#endif
}

}  // namespace hgbell
