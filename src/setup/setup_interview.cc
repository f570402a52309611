#include "setup/setup_interview.h"

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "base/run_error.h"
#include "base/terminal_bytes.h"
#include "board/drive_file.h"
#include "config/configuration.h"
#include "files/folder_lock.h"
#include "setup/setup_checks.h"

namespace hgbell {

namespace {

/// One line of a question screen: its place, its colour, and its text as
/// blanks, words, blanks (the blank runs are part of what is written).
struct QuestionLine {
  int row;
  int column;
  int colour;
  int lead_blanks;
  std::string_view words;
  int trail_blanks;
};

struct Question {
  std::array<QuestionLine, 4> lines;
  std::size_t line_count;
  int input_row;
  int input_column;
};

using namespace palette;

// clang-format off
constexpr Question kQuestions[10] = {
    {{{{6, 1, kYellow, 22, "Enter the name of your Bulletin Board.", 0}}}, 1, 7, 6},
    {{{{6, 1, kYellow, 13, "Enter the REAL NAME of the SysOp of the Bulletin Board.", 3}}}, 1, 7, 6},
    {{{{6, 1, kYellow, 16, "Enter the ALIAS of the SysOp of the Bulletin Board.", 4},
       {7, 1, kLightCyan, 10, "Note:  If no alias is used, enter the name of the SysOp here.", 0}}}, 2, 8, 6},
    {{{{6, 1, kYellow, 11, "Enter the REAL NAME of the Co-SysOp of the Bulletin Board.", 2},
       {7, 1, kLightCyan, 17, "Note:  If no Co-SysOp, enter the SysOp's name.", 8}}}, 2, 8, 6},
    {{{{6, 1, kYellow, 14, "Enter the ALIAS of the Co-SysOp of the Bulletin Board.", 3},
       {7, 1, kLightCyan, 11, "Note:  If no alias is used, enter the name of Co-SysOp here.", 0},
       {8, 1, kLightCyan, 18, "If no Co-SysOp, enter the name of the SysOp here.", 4}}}, 3, 9, 6},
    {{{{6, 1, kYellow, 7, "Enter the path to USERS.DAT file.   (EX: C:\\TRIBBS\\MWORK\\USERS.DAT)", 0}}}, 1, 7, 8},
    {{{{6, 1, kYellow, 6, "Enter the path to MONO bulletin.  (EX: C:\\TRIBBS\\DISPLAY\\BULLET8.BBS)", 0}}}, 1, 7, 8},
    {{{{6, 1, kYellow, 6, "Enter the path to ANSI bulletin.  (EX: C:\\TRIBBS\\DISPLAY\\BULLET8.ANS)", 0}}}, 1, 7, 8},
    {{{{6, 4, kYellow, 0, "Enter a R (Upper or Lower case) for HgBell to search new users' REAL name.", 0},
       {7, 3, kYellow, 0, "Enter an A (Upper or Lower case) for HgBell to search new users' ALIAS name.", 0}}}, 2, 8, 8},
    {{{{6, 5, kYellow, 0, "Enter a Y (Upper or Lower case) to include SysOp & Co-SysOp in Bulletins", 0},
       {7, 2, kYellow, 0, "Enter an N (Upper or Lower case) to NOT include SysOp & Co-SysOp in Bulletins.", 0},
       {9, 5, kLightCyan, 0, "Note:  To include Co-SysOp, but NOT include SysOp in Bulletins, you have", 0},
       {10, 5, kLightCyan, 7, "to enter the SysOp's name as the Co-SysOp's name for Question #4.", 0}}}, 4, 11, 9},
};
// clang-format on

constexpr std::string_view kHeader = "Enter required data when prompted below to create your HGBELL.CFG file.";

// Shown when an answer held a double quote. Its row leaves room for the
// longest answer (255 characters wrap over four rows) and one blank row.
constexpr std::string_view kDoubleQuoteNote = "Double quotes (\") cannot be stored in HGBELL.CFG; answer without them.";
constexpr std::string_view kControlNote = "NUL, CR, LF and Ctrl-Z cannot be stored in HGBELL.CFG; leave them out.";
constexpr int kNoteRowsBelowInput = 5;
// A warning about the answer before, below the note of the longest
// question.
constexpr int kEarlyWarningRow = 19;

/// What in an answer hgbell.cfg cannot hold as typed, or none. A quoted item
/// ends at its first double quote; a CR or an LF ends the line, a byte 26
/// the file, and the reader drops NULs: written as typed, the answer would
/// come back otherwise, or every later line shifted or lost.
const char* unstorable_part(std::string_view answer) {
  for (const char byte : answer) {
    switch (byte) {
      case '"':
        return "a double quote";
      case '\0':
        return "a NUL (byte 0)";
      case '\r':
        return "a CR (byte 13)";
      case '\n':
        return "an LF (byte 10)";
      case '\x1a':
        return "a Ctrl-Z (byte 26)";
      default:
        break;
    }
  }
  return nullptr;
}

/// The first byte of an answer that a caller's terminal would act on, as
/// "byte 27 (ESC)"; none when there is none. The paths are exempt: they name
/// files of this machine, and no caller sees them.
std::optional<std::string> acted_on_part(int number, std::string_view answer) {
  if (number >= 6 && number <= 8) return std::nullopt;
  for (const char byte : answer) {
    if (const auto entry = terminal_bytes::entry_of(static_cast<unsigned char>(byte))) {
      return "byte " + std::to_string(entry->byte) + " (" + std::string(entry->name) + ")";
    }
  }
  return std::nullopt;
}

void show_question(Screen& screen, int number, const Question& question) {
  screen.write_line_at(2, 6, kLightCyan, kHeader);
  // "Question 10 of 10" is one character longer, so it starts one column left.
  screen.write_line_at(4, 1, kLightRed,
                       std::string(number < 10 ? 33 : 32, ' ') + "Question " + std::to_string(number) + " of 10");
  for (std::size_t i = 0; i < question.line_count; ++i) {
    const QuestionLine& line = question.lines[i];
    std::string text(static_cast<std::size_t>(line.lead_blanks), ' ');
    text += line.words;
    text.append(static_cast<std::size_t>(line.trail_blanks), ' ');
    screen.write_line_at(line.row, line.column, line.colour, text);
  }
}

/// Shows question `number`, with `warning` about the answer before it if
/// any, and reads its answer, asking again while the
/// answer holds what hgbell.cfg cannot: a double quote, a NUL, CR, LF or
/// byte 26. A character that code page 437 lacks is refused as it is typed;
/// from a file or a pipe, which cannot be asked again, it ends the setup.
std::string ask(Console& console, int number, const std::string& warning) {
  const Question& question = kQuestions[number - 1];
  std::string note;
  for (;;) {
    show_question(console, number, question);
    if (!warning.empty()) console.write_warning(kEarlyWarningRow, 1, kLightRed, warning);
    if (!note.empty()) {
      console.write_line_at(question.input_row + kNoteRowsBelowInput, question.input_column, kLightRed, note);
    }
    console.set_colour(kWhite, 0);
    console.move_cursor(question.input_row, question.input_column);
    std::string answer;
    try {
      // The paths are for this machine to open, in the form its files have.
      answer = number >= 6 && number <= 8 ? console.read_path_line() : console.read_line();
    } catch (const UnstorableCharacter& refused) {
      console.clear_screen();
      throw RunError("cannot store answer " + std::to_string(number) + " in " + kConfigurationFile,
                     "it holds " + unstorable_reason(refused.character));
    }
    console.clear_screen();
    const char* part = unstorable_part(answer);
    const std::optional<std::string> acted_on = part == nullptr ? acted_on_part(number, answer) : std::nullopt;
    if (part == nullptr && !acted_on) return answer;
    if (!console.can_retype()) {
      throw RunError("cannot store answer " + std::to_string(number) + " in " + kConfigurationFile,
                     part != nullptr ? std::string("it holds ") + part
                                     : "it holds " + *acted_on + ", which callers' terminals act on");
    }
    if (acted_on) {
      note = "B" + acted_on->substr(1) + " acts as a control on callers' terminals; leave it out.";
    } else {
      note = answer.find('"') != std::string::npos ? kDoubleQuoteNote : kControlNote;
    }
    // What was typed ahead was meant for the questions after this one.
    console.discard_typed_ahead();
  }
}

/// The drives that the answers' paths start at, each with its folder from
/// the environment where that gives one: what hgbell.env is to hold, so
/// that later runs need no variable set.
std::map<char, std::string> drives_to_keep(const Configuration& answers) {
  const DriveFolders environment = drive_folders_from_environment();
  std::map<char, std::string> folders;
  for (const std::string* path : {&answers.user_file_path, &answers.mono_path, &answers.ansi_path}) {
    const std::optional<char> letter = drive_letter_of(*path);
    if (!letter) continue;
    const std::optional<std::string> folder = environment(*letter);
    if (folder && !folder->empty()) folders[*letter] = *folder;
  }
  return folders;
}

/// "HGBELL_DRIVE_C and HGBELL_DRIVE_D".
std::string variables_of(const std::map<char, std::string>& folders) {
  std::string names;
  std::size_t left = folders.size();
  for (const auto& entry : folders) {
    names += std::string("HGBELL_DRIVE_") + entry.first;
    --left;
    if (left > 0) names += left == 1 ? " and " : ", ";
  }
  return names;
}

}  // namespace

void run_setup_interview(Console& console, FileSystem& files, Clock& clock, Acting acting) {
  // The answers stay in memory until the last one is in: breaking off or
  // running out of input leaves the old configuration as it was, and no
  // file of this setup is there to be taken for a leftover meanwhile.
  Configuration answers;
  AnswerTyping typing;
  typing.keyboard = console.can_retype();
  std::string early_warning;
  for (int number = 1; number <= 10; ++number) {
    *answers.line(number) = ask(console, number, early_warning);
    const auto index = static_cast<std::size_t>(number - 1);
    typing.cut_from[index] = console.last_line_cut_from();
    typing.kept_bytes[index] = console.last_line_kept_bytes();
    // At a keyboard said at once, so that the sysop can give the answers
    // otherwise before typing the rest; all are said again at the end.
    early_warning =
        typing.keyboard && typing.kept_bytes[index] ? kept_bytes_warning(number, *answers.line(number), true) : "";
  }

  std::string drives_written;
  {
    // Another setup or a run in this folder may be replacing its own files:
    // leftovers are only taken for such while no other can be.
    // At the keyboard the wait has no limit: ten answers typed are not
    // thrown away for another's slowness, and Ctrl-C gives up. From a file
    // or a pipe nobody may be there to see it, so it ends as a run's does.
    const bool keyboard = console.can_retype();
    const std::optional<std::chrono::milliseconds> limit =
        keyboard ? std::nullopt : std::optional<std::chrono::milliseconds>(kOtherRunWait);
    const FolderLock lock(
        files, clock, {{".", "this folder"}}, limit, "setup cannot replace hgbell.cfg in", [&](const LockedFolder&) {
          console.write_line_at(12, 15, kYellow, "Waiting for the other HgBell in this folder to finish.");
          if (keyboard) {
            console.write_line_at(13, 15, kYellow, "The answers are kept until then; Ctrl-C gives up.");
          }
        });
    // hgbell.env first: should hgbell.cfg then fail, the earlier one stays,
    // and the drives written are those that the sysop gave.
    const std::map<char, std::string> drives = drives_to_keep(answers);
    if (write_drive_file(files, acting, drives, lock.unlocked().empty())) drives_written = variables_of(drives);
    write_configuration(files, acting, answers, lock.unlocked().empty());
  }

  console.clear_screen();
  console.write_line_at(12, 25, kLightGreen, "A HGBELL.CFG file has been created.");
  console.write_line_at(14, 7, kLightCyan, "If HgBell does not run properly, check the HGBELL.CFG file for errors.");
  if (!drives_written.empty()) console.write_log_line("hgbell: wrote " + drives_written + " to " + kDriveFile);

  // The file holds the answers as typed; what can be seen to be wrong with
  // them is said here, while the sysop is still at it.
  std::vector<std::string> warnings = typing_warnings(answers, typing);
  std::vector<std::string> checked;
  try {
    DriveMapping mapping = board_drives(files);
    checked = setup_warnings(files, acting, answers, mapping.drives);
    checked.insert(checked.end(), mapping.warnings.begin(), mapping.warnings.end());
  } catch (const RunError& error) {
    // hgbell.cfg stands written: what cannot be looked at now is told, and
    // is no failure of the setup (the run will meet it and say so).
    checked.push_back(std::string("The answers could not be checked: ") + error.what() + ".");
  }
  for (std::string& warning : checked) {
    // A warning quoting a path quotes its UTF-8, which this screen shows
    // only as the code page's characters it was typed as.
    if (console.reads_utf8()) {
      const std::optional<cp437::FromUtf8> shown = cp437::from_utf8(warning);
      if (shown && !shown->missing) warning = shown->bytes;
    }
    warnings.push_back(std::move(warning));
  }
  int row = 16;
  for (const std::string& warning : warnings) {
    if (row > Screen::kRows) break;
    row += console.write_warning(row, 1, kLightRed, warning);
  }
}

}  // namespace hgbell
