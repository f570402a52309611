/*
 * Checks the two sources of warnings about setup's answers. setup_warnings() judges a finished
 * Configuration against the disk, so its tests first build a small board tree in a temporary
 * folder and name files relative to it. typing_warnings() needs no disk: it judges how the answers
 * came in, from an AnswerTyping record. Rows pair answers with the complete list of warnings
 * expected, and lists are compared whole, so an extra warning or a changed order fails just as a
 * wrong word does.
 */
#include "setup/setup_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "setup/setup_answers.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::answers;

// The first row is the baseline, whose answers draw no warning; each later row spoils one answer
// of it. A user file can be wrong in two ways with different wording: nothing is there, or the
// path leads to something else, as bbs/MWORK leads to a folder.
TEST(SetupChecks, SaysWhatItCanSeeIsWrong) {
  testing::TempDir dir;
  const DriveFolders drives = testing::board_tree(dir);
  struct Case {
    Configuration answers;
    std::vector<std::string> warnings;
  } cases[] = {
      {answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"), {}},
      {answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "Alias"),
       {"Answer 9 is none of R, r, A and a: the bulletins will list no names."}},
      {answers("bbs/MWORK/NOUSERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"The user file bbs/MWORK/NOUSERS.DAT does not exist."}},
      {answers("bbs/MWORK", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"The user file bbs/MWORK is not a regular file."}},
      {answers("bbs/MWORK/USERS.DAT", "bbs/NODISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"The folder of the MONO bulletin bbs/NODISPLAY/B.BBS does not exist."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup_warnings(system_file_system(), Acting::kAsUser, c.answers, drives), c.warnings)
        << c.answers.user_file_path;
  }
}

TEST(SetupChecks, ABoardNameTooLongForTheTitleAndBlanksAroundSysopNames) {
  testing::TempDir dir;
  const DriveFolders drives = testing::board_tree(dir);
  Configuration fine = answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R");
  // The rows with blanks around a name depend on this N: their warnings concern the SysOp filter,
  // which compares names only when the SysOps are left out. With Y they would draw nothing, as the
  // check at the end shows.
  fine.sysop_text = "N";
  const std::string title_fits(43, 'B');
  struct Case {
    const char* name;
    std::string Configuration::*line;
    std::string text;
    std::vector<std::string> warnings;
  } cases[] = {
      {"a board name of 43 fits", &Configuration::board_name, title_fits, {}},
      {"one more wraps",
       &Configuration::board_name,
       title_fits + "B",
       {"The board name has 44 characters; 43 fit on the bulletins' title line before it wraps at 80 columns."}},
      {"a blank at the end",
       &Configuration::sysop_name,
       "Rowan ",
       {"Answer 2, the SysOp's real name \"Rowan \", ends with a blank: names are compared exactly, so the SysOp "
        "filter will not match it."}},
      {"a blank at the start",
       &Configuration::sysop_alias,
       " Lord Baud",
       {"Answer 3, the SysOp's alias \" Lord Baud\", begins with a blank: names are compared exactly, so the SysOp "
        "filter will not match it."}},
      {"both",
       &Configuration::cosysop_name,
       " Jason ",
       {"Answer 4, the Co-SysOp's real name \" Jason \", begins and ends with a blank: names are compared exactly, "
        "so the SysOp filter will not match it."}},
      {"the Co-SysOp's alias",
       &Configuration::cosysop_alias,
       "Wolf94 ",
       {"Answer 5, the Co-SysOp's alias \"Wolf94 \", ends with a blank: names are compared exactly, so the SysOp "
        "filter will not match it."}},
      {"blanks inside a name are no matter", &Configuration::sysop_name, "Rowan  Harrowgate", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row changes a fresh copy; writing into fine itself would carry one row's bad name, and
    // its warning, into the next.
    Configuration config = fine;
    config.*c.line = c.text;
    EXPECT_EQ(setup_warnings(system_file_system(), Acting::kAsUser, config, drives), c.warnings);
  }
  // With the SysOps in the bulletins (answer 10 not N), the filter compares
  // nothing.
  Configuration included = fine;
  included.sysop_text = "Y";
  included.sysop_name = "Rowan ";
  EXPECT_EQ(setup_warnings(system_file_system(), Acting::kAsUser, included, drives), std::vector<std::string>{});
}

// A dot or blank at the end of a path means different things by platform. Windows drops it and the
// checks go on with the shortened name: Y.BBS. becomes Y.BBS, collides with the MONO bulletin and
// draws a second warning. Elsewhere Y.BBS. is a file of its own and draws none, while a blank at
// the end is reported as part of the name.
TEST(SetupChecks, PathsWithBlanksAndBulletinsARunRefuses) {
  testing::TempDir dir;
  const DriveFolders drives = testing::board_tree(dir);
  struct Case {
    const char* name;
    // In the DOS-form row both spellings of C:\DISPLAY lead to the same bbs/DISPLAY in the
    // temporary folder, and b.bbs is refused as being B.BBS although the case differs. HGBELL.CFG
    // is matched with hgbell.cfg in the same way.
    Configuration answers;
    // Remarks on how a path is written come before what the disk shows. The Windows row with
    // blanks on both sides expects the dropped blank, the leading blank, then the missing file,
    // with the name looked for added because it differs from the typed one.
    std::vector<std::string> warnings;
  } cases[] = {
#ifdef _WIN32  // Windows reads every name without the dots and blanks at its end
      {"a blank after a bulletin",
       answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS ", "bbs/DISPLAY/B.ANS", "R"),
       {"Answer 7, the MONO bulletin \"bbs/DISPLAY/B.BBS \", has a name ending in a dot or a blank, which DOS and "
        "Windows drop: it names \"bbs/DISPLAY/B.BBS\"."}},
      {"a dot after a bulletin that is the other then",
       answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/Y.BBS", "bbs/DISPLAY/Y.BBS.", "R"),
       {"Answer 8, the ANSI bulletin \"bbs/DISPLAY/Y.BBS.\", has a name ending in a dot or a blank, which DOS and "
        "Windows drop: it names \"bbs/DISPLAY/Y.BBS\".",
        "A run will refuse to write the bulletins: cannot create bbs/DISPLAY/Y.BBS: it is also the MONO bulletin "
        "bbs/DISPLAY/Y.BBS."}},
      {"a blank on both sides, of which the first stays",
       answers(" bbs/MWORK/USERS.DAT ", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"Answer 6, the user file \" bbs/MWORK/USERS.DAT \", has a name ending in a dot or a blank, which DOS and "
        "Windows drop: it names \" bbs/MWORK/USERS.DAT\".",
        "Answer 6, the user file \" bbs/MWORK/USERS.DAT \", begins with a blank, which is then part of the file's "
        "name.",
        "The user file  bbs/MWORK/USERS.DAT  does not exist (looked for  bbs/MWORK/USERS.DAT)."}},
#else  // a path of this machine keeps them
      {"a blank after a bulletin",
       answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS ", "bbs/DISPLAY/B.ANS", "R"),
       {"Answer 7, the MONO bulletin \"bbs/DISPLAY/B.BBS \", ends with a blank, which is then part of the file's "
        "name."}},
      {"a dot after a bulletin, another file here",
       answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/Y.BBS", "bbs/DISPLAY/Y.BBS.", "R"),
       {}},
#endif
      {"a blank before the user file",
       answers(" bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "bbs/DISPLAY/B.ANS", "R"),
       {"Answer 6, the user file \" bbs/MWORK/USERS.DAT\", begins with a blank, which is then part of the file's "
        "name.",
        "The user file  bbs/MWORK/USERS.DAT does not exist."}},
#ifndef _WIN32  // a drive of this machine's own there
      {"the bulletins one file, in DOS form",
       answers("bbs/MWORK/USERS.DAT", "C:\\DISPLAY\\B.BBS", "c:\\display\\b.bbs", "R"),
       {"A run will refuse to write the bulletins: cannot create " + dir.path() +
        "/bbs/DISPLAY/b.bbs: it is also the MONO bulletin " + dir.path() + "/bbs/DISPLAY/B.BBS."}},
#endif
      {"a bulletin that is hgbell.cfg",
       answers("bbs/MWORK/USERS.DAT", "bbs/DISPLAY/B.BBS", "HGBELL.CFG", "R"),
       {"A run will refuse to write the bulletins: cannot create HGBELL.CFG: it is the configuration file "
        "hgbell.cfg."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup_warnings(system_file_system(), Acting::kAsUser, c.answers, drives), c.warnings) << c.name;
  }
}

// Answers cut to 255, and a text whose bytes were kept as they came: said
// for the texts callers see, with what they will see and, in this
// platform's words, how to give it otherwise from a keyboard or a file.
TEST(SetupChecks, WhatTheTypingDidToTheAnswers) {
  Configuration typed;
  AnswerTyping typing;
  // Entries count from 0 and answers from 1, so entry 6 speaks of answer 7. The value is the
  // length before the cut; entries left alone report nothing.
  typing.cut_from[6] = 300;
  EXPECT_EQ(typing_warnings(typed, typing),
            std::vector<std::string>{"Answer 7 had 300 characters; only its first 255 were kept."});

  // Callers see the byte in code page 437, where 0xE9 is U+0398, a Greek theta, and not the
  // accented e of Latin-1. Likewise the euro sign's UTF-8 bytes E2 82 AC, in the row for answer 5,
  // show as U+0393, U+00E9 and U+00BC.
  const std::string seen =
      "Answer 1 keeps bytes that could not be read as characters, as they came: callers will see \"Caf\xE9\" "
      "(Caf<U+0398>). ";
#ifdef _WIN32
  const std::string file_cure =
      "Save the answers file as UTF-8 in Notepad (Save As, Encoding: UTF-8) and run setup again.";
  const std::string keyboard_cure =
      "Type the answers at the console, or save them as UTF-8 in Notepad and give that file: hgbell setup < "
      "ANSWERS.TXT.";
#else
  const std::string file_cure = "Save the answers file as UTF-8 and run setup again.";
  const std::string keyboard_cure = "Run setup again with LANG=C.UTF-8, in a terminal that sends UTF-8.";
#endif
  const struct {
    const char* name;
    int number;
    std::string text;
    // Necessary for a warning but not sufficient: ASCII text looks the same to callers either way,
    // and answer 6 is a path, which they are not shown.
    bool kept;
    // Changes only the advice at the end: the first two rows share the text in seen and differ in
    // the cure after it.
    bool keyboard;
    std::vector<std::string> warnings;
  } cases[] = {
      {"from a file", 1, "Caf\xE9", true, false, {seen + file_cure}},
      {"at a keyboard", 1, "Caf\xE9", true, true, {seen + keyboard_cure}},
      {"read as characters", 1, "Caf\xE9", false, false, {}},
      {"ASCII alone", 1, "Cafe", true, false, {}},
      {"a name, answer 5",
       5,
       "\xE2\x82\xAC",
       true,
       false,
       {"Answer 5 keeps bytes that could not be read as characters, as they came: callers will see \"\xE2\x82\xAC\" "
        "(<U+0393><U+00E9><U+00BC>). " +
        file_cure}},
      {"a path is this machine's", 6, "Caf\xE9", true, false, {}},
  };
  for (const auto& c : cases) {
    Configuration config;
    *config.line(c.number) = c.text;
    AnswerTyping answers;
    answers.keyboard = c.keyboard;
    // line() counts from 1 and kept_bytes from 0: answer 5 is line(5) and kept_bytes[4].
    answers.kept_bytes[static_cast<std::size_t>(c.number - 1)] = c.kept;
    EXPECT_EQ(typing_warnings(config, answers), c.warnings) << c.name;
  }
}

}  // namespace
}  // namespace hgbell
