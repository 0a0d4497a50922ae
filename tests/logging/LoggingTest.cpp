/*
 * Makes Logging objects from an INI file or registry settings and compares the lines that come out
 * with those expected. A vectored exception handler collects the debugger's text in s_lines, while
 * the log file is read back from a temporary folder. The settings have to be in place before a
 * Logging is made, so Open writes the INI file first and the registry test sets its values before
 * it makes its second log.
 */
#include <gmock/gmock.h>

#include "logging/Logging.h"
#include "platform/RegKey.h"
#include "support/Process.h"

namespace {

using namespace Support;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;

// OutputDebugString hands its text to the debugger as an exception, which a process can catch too.
class Log : public testing::Test {
 protected:
  // The handler receives no context pointer, so s_lines is static and would otherwise carry lines
  // from one test into the next.
  Log() { s_lines.clear(); }
  ~Log() override { RemoveVectoredExceptionHandler(m_pHandler); }

  Logging Open(const std::string& settings) {
    WriteTextFile(m_folder / "Module.ini", "[Debug]\n" + settings);
    return Logging(m_folder / "Module.ax");
  }

  // ExceptionInformation holds the length of the text and then its address. The search goes on
  // afterwards so that OutputDebugString can handle its own exception.
  static LONG CALLBACK OnException(EXCEPTION_POINTERS* pException) {
    const EXCEPTION_RECORD& record = *pException->ExceptionRecord;
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
      s_lines.push_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
    }
    return EXCEPTION_CONTINUE_SEARCH;
  }

  static inline std::vector<std::string> s_lines;
  void* const m_pHandler = AddVectoredExceptionHandler(TRUE, OnException);
  const TempFolder m_folder;
  const std::string m_file = m_folder / "log.txt";
  const std::string m_toFile = "LogToFile=" + m_file + "\n";
};

TEST_F(Log, SettingsDecideWhichLinesReachTheDebugger) {
  // Without a category nothing comes out. With TRACE but no EnableInRelease the header alone
  // reaches the debugger. With both but no file, the line from LogAt follows the header and the
  // one from Log does not.
  const struct {
    std::string settings;
    std::vector<testing::Matcher<std::string>> lines;
  } cases[] = {
      {"EnableInRelease=1\n" + m_toFile, {}},
      {"TRACE=1\n" + m_toFile, {HasSubstr("Log of Module.ax at time ")}},
      {"TRACE=1\nEnableInRelease=1\n", {HasSubstr("OS version:"), EndsWith("placed\n")}},
  };
  for (const auto& c : cases) {
    s_lines.clear();
    Logging log = Open(c.settings);
    log.Log(kLogTrace, 1, "plain");
    log.LogAt(kLogTrace, 1, "File.cpp", 7, "placed");
    EXPECT_THAT(s_lines, testing::ElementsAreArray(c.lines)) << c.settings;
    EXPECT_FALSE(std::filesystem::exists(m_file));
  }
}

TEST_F(Log, ALineGoesUnderTheFirstCategoryThatAdmitsItAndIsAppendedToTheFile) {
  WriteTextFile(m_file, "earlier\n");
  // Level 1 fits TRACE=2. Level 3 exceeds it but fits ERROR=5, and level 6 exceeds both.
  Logging log = Open("TRACE=2\nERROR=5\nEnableInRelease=1\n" + m_toFile);
  log.Log(kLogTrace | kLogError, 1, "first %d", 1);
  log.LogAt(kLogTrace | kLogError, 3, "src/engine\\File.cpp", 42, "second");
  log.Log(kLogTrace | kLogError, 6, "too detailed");
  log.Log(kLogTrace, 0, "no level");
  log.Log(0x400, 1, "no category");
  // The 20,000 characters are cut to 10,239, and the line still ends with a line feed.
  log.Log(kLogError, 1, "%s", std::string(20'000, 'x').c_str());

  const std::string head = R"(Module\.ax \d+:\d+:\d+ \d\.\d+ )";
  ASSERT_THAT(s_lines,
              ElementsAre(HasSubstr("TIMING:0\t Logging.cpp:"),
                          MatchesRegex(head + R"(TRACE:1\t :0 \(tid 0x\w+\)\tfirst 1\n)"),
                          MatchesRegex(head + R"(ERROR:3\t File\.cpp:42 \(tid 0x\w+\)\tsecond\n)"),
                          EndsWith("\t" + std::string(10'239, 'x') + "\n")));
  EXPECT_EQ(ReadTextFile(m_file), "earlier\n" + s_lines[0] + s_lines[1] + s_lines[2] + s_lines[3]);
}

TEST_F(Log, WithoutAnIniFileTheRegistryIsReadAndFilledIn) {
  const char* szKey = "SOFTWARE\\Debug\\Registered.ax";
  // A key left by an earlier run would hide whether the log fills in the values itself.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, szKey);
  EXPECT_FALSE(Logging(m_folder / "Registered.ax").IsEnabled(kLogError, 1));
  EXPECT_THAT(s_lines, IsEmpty());

  CRegKey key;
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, szKey, KEY_READ | KEY_WRITE), S_OK);
  EXPECT_EQ(key.QueryDword("CUSTOM5"), 0u);
  EXPECT_EQ(key.QueryString("LogToFile"), "");
  EXPECT_EQ(key.QueryDword("EnableInRelease"), std::nullopt);

  key.SetDword("ERROR", 1);
  // TRACE is stored as text instead of a DWORD and so does not enable its category: the file has
  // to end with the error.
  key.SetString("TRACE", "1");
  key.SetDword("EnableInRelease", 1);
  key.SetString("LogToFile", m_file);
  Logging log(m_folder / "Registered.ax");
  log.Log(kLogError, 1, "an error");
  log.Log(kLogTrace, 1, "a trace");
  EXPECT_THAT(ReadTextFile(m_file), EndsWith("an error\n"));
}

TEST(LogMacros, ARejectedLineDoesNotEvaluateItsArguments) {
  int nEvaluations = 0;
  // If the macro evaluated its arguments before checking the level, the count would be 1.
  LOG_TRACE(6, "%d", ++nEvaluations);
  EXPECT_EQ(nEvaluations, 0);
}

}  // namespace
