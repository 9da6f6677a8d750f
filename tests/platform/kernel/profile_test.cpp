/*
 * Checks the private-profile calls from outside: a test puts exact bytes into an .ini file, calls
 * GetPrivateProfileString, GetPrivateProfileInt or WritePrivateProfileString, and compares the
 * returned text and count, or the bytes, mode and folder entries left on disk. Each test makes its
 * own TempHome, so no file passes from one to the next. Cases that may block, need an unprivileged
 * user, race or die halfway run in forked children, which report through their exit status. State
 * shared by the whole process is the environment, the injected read failures and the text kept
 * from earlier good reads.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A bare name without a folder, so the calls look for it in the profile folder of the temporary
// home. home.ProfilePath() without an argument is the same file, which lets a test write raw bytes
// and read them back through the API.
const char *const kFile = "control.ini";

// The default "DEF" tells an absent key from one that is there but empty, which gives "". A value
// must fit 255 characters and the terminating zero, or the result is a cut one.
std::string Get(const char *section, const char *key, const char *def = "DEF", const char *file = kFile) {
    char buf[256];
    int16_t n = GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
    // The count leaves out the terminating zero, so for a single value it equals strlen. This does
    // not hold for the lists of names, which have zeros inside; those tests call the API directly.
    EXPECT_EQ(n, static_cast<int16_t>(strlen(buf)));
    return buf;
}

// Names starting with a dot are included, so a lock file or a forgotten temporary file shows up in
// the comparison.
std::set<std::string> Entries(const std::string &dir) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Does not follow a symbolic link, so a test can tell whether the link itself is still there. When
// the call fails the failure is recorded and a zeroed struct comes back, whose mode matches no
// file type.
struct stat Lstat(const std::string &path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs body in a child process and returns its exit code, or -1 when it has
// not ended within the timeout (it is killed then). Code that might block on
// a FIFO runs here, so a fault fails the test instead of hanging it.
int RunInChild(const std::function<int()> &body, int timeoutSeconds = 20) {
    pid_t pid = fork();
    if (pid == 0) {
        // A second guard for a child whose parent is gone: it fires five seconds after the
        // parent's own timeout, so normally the parent's kill comes first and gives -1.
        alarm(static_cast<unsigned>(timeoutSeconds + 5));
        // _exit keeps the child from returning into the test and running the parent's exit
        // handlers and cleanup a second time. Since just the exit code crosses over, a failed
        // EXPECT inside body is not counted by the parent; body has to return a nonzero code for
        // it.
        _exit(body());
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, so the loop can look at the clock
    // between polls instead of blocking with the child.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child must still be collected, or it stays behind as a zombie. This wait
            // is short because SIGKILL cannot be caught.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // -2 is a child ended by a signal, for example a crash or the alarm. It cannot be mixed up
    // with an exit code, which lies between 0 and 255, nor with the -1 of a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// In a child: gives up root, so that file permissions bind (root ignores
// them). The test's folder is handed to the unprivileged user first.
bool DropPrivileges(const std::string &root) {
    // Without root the permissions bind already and nothing has to be handed over.
    if (geteuid() != 0) return true;
    const uid_t nobody = 65534;
    std::error_code ec;
    lchown(root.c_str(), nobody, nobody);
    // Changing owners needs root, so it comes before the switch of user. lchown acts on a link
    // itself rather than its target, and the error code makes the walk stop on a failure instead
    // of throwing.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        lchown(it->path().c_str(), nobody, nobody);
    // The order matters: setgroups and setgid need root, and setuid gives root up for good. With
    // setuid first, the two others would fail and the child would keep root's groups.
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

// ---------------------------------------------------------------------------
// Reading.

struct ReadCase {
    const char *what;
    std::string file;
    const char *section, *key;
    const char *expected;  // "DEF": the default
};

TEST(ProfileRead, Syntax) {
    // Names compare by Windows-1252 letters, which is more than a fixed distance: 0xD1 and 0xF1
    // are a pair 0x20 apart, 0x9F and 0xFF are a pair although they are not, and 0xD7 and 0xF7 are
    // 0x20 apart but are signs, not letters. Some literals are split in two because a hex escape
    // takes in all hex digits after it: "\xD1and" would read the a as a digit.
    const ReadCase cases[] = {
        {"names ignore case", "[ScreenSaver.Solvane]\r\nRefresh Speed=25\r\n", "screensaver.SOLVANE", "refresh speed", "25"},
        {"Windows-1252 letters fold", "[\xD1" "and\xDA]\r\n\xC9t\xC9=1\r\n", "\xF1" "AND\xFA", "\xE9T\xE9", "1"},
        {"y diaeresis folds", "[S]\n\x9F=y\n", "s", "\xFF", "y"},
        {"sharp s has no capital", "[S]\nstra\xDF" "e=1\n", "S", "STRASSE", "DEF"},
        {"division sign is no letter", "[S]\n\xD7=1\n", "S", "\xF7", "DEF"},
        {"blanks around names and values", " \t[ \tS\t ]  \n \t key \t=  \t value with  blanks \t \n", "S", "key",
         "value with  blanks"},
        {"blanks around the arguments", "[S]\nkey=1\n", " S\t", " key ", "1"},
        {"blanks inside a name count", "[S]\nmy key=1\n", "S", "mykey", "DEF"},
        {"comment lines", "[S]\n;key=1\n  ; key=2\nkey=3\n", "S", "key", "3"},
        {"a commented header starts nothing", "[S]\nk=1\n; [T]\nj=2\n", "S", "j", "2"},
        {"LF", "[A]\nx=0\n[S]\nk=1\n", "S", "k", "1"},
        {"CR", "[A]\rx=0\r[S]\rk=1\r", "S", "k", "1"},
        {"CRLF", "[A]\r\nx=0\r\n[S]\r\nk=1\r\n", "S", "k", "1"},
        {"mixed line ends", "[A]\rx=0\n[S]\r\nk=1", "S", "k", "1"},
        {"blank lines of each kind", "\r\n\n\r[S]\r\r\n\nk=1", "S", "k", "1"},
        {"first of duplicate keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"first of duplicate sections", "[S]\nk=1\n[T]\n[s]\nk=2\nj=3\n", "S", "k", "1"},
        {"later duplicate section is not read", "[S]\nk=1\n[T]\n[s]\nk=2\nj=3\n", "S", "j", "DEF"},
        {"double quotes", "[S]\nk=\"a b\"\n", "S", "k", "a b"},
        {"single quotes", "[S]\nk = 'x' \n", "S", "k", "x"},
        {"mismatched quotes stay", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
        {"a lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
        {"empty quotes", "[S]\nk=\"\"\n", "S", "k", ""},
        {"empty value is empty, not the default", "[S]\nk=\n", "S", "k", ""},
        {"blank value is empty", "[S]\nk= \t \n", "S", "k", ""},
        {"split at the first =", "[S]\na=b=c;d\n", "S", "a", "b=c;d"},
        {"a key with = is never found", "[S]\na=b=c\n", "S", "a=b", "DEF"},
        {"a line without = is no key", "[S]\nk\n", "S", "k", "DEF"},
        {"keys before any section", "k=1\n[S]\n", "S", "k", "DEF"},
        {"text after the ] is ignored", "[S] trailing\nk=1\n", "S", "k", "1"},
        {"a header without ]", "[S\nk=1\n", "S", "k", "1"},
        {"absent section", "[S]\nk=1\n", "T", "k", "DEF"},
        {"absent key", "[S]\nk=1\n", "S", "j", "DEF"},
        {"key of the next section", "[S]\nk=1\n[T]\nj=2\n", "S", "j", "DEF"},
    };
    testsupport::TempHome home;
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is overwritten for each case, so a result left over from the case before
        // would show up as a mismatch.
        home.WriteFile(home.ProfilePath(), c.file);
        EXPECT_EQ(Get(c.section, c.key), c.expected);
    }
}

TEST(ProfileRead, Numbers) {
    // The number is kept to 16 bits without a sign: 70000 - 65536 = 4464, 65536 gives 0 and -1
    // gives 65535. Reading stops at the first character that is no digit, so "0x10" gives 0 and
    // "1e3" gives 1. A key that is there but holds no number gives 0, not the default 99.
    const struct {
        const char *value;
        UINT expected;
    } cases[] = {
        {"25", 25},    {"0", 0},       {"65535", 65535}, {"65536", 0},   {"70000", 4464}, {"40000", 40000},
        {"-1", 65535}, {"-32768", 32768}, {"+7", 7},     {"12abc", 12},  {"1e3", 1},      {"0x10", 0},
        {"abc", 0},    {"", 0},        {" 42 ", 42},     {"- 5", 0},     {"+", 0},        {"'12'", 12},
    };
    testsupport::TempHome home;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // The key is written as n and asked for as N, so the number call is held to the same name
        // matching as the string call.
        home.WriteFile(home.ProfilePath(), "[S]\nn="s + c.value + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "N", 99, kFile), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "absent", 10, kFile), 10u);
    EXPECT_EQ(GetPrivateProfileInt("S", "absent", -1, kFile), 65535u) << "the default wraps like a value";
    EXPECT_EQ(GetPrivateProfileInt("S", "absent", -32768, kFile), 32768u);
    // A file that does not exist behaves like an absent key.
    EXPECT_EQ(GetPrivateProfileInt("S", "n", 7, "absent.ini"), 7u);
}

TEST(ProfileRead, TruncatesToTheBuffer) {
    testsupport::TempHome home;
    home.WriteFile(home.ProfilePath(), "[S]\nk=abcdef\n");
    char buf[8];
    // Filling the buffer with x makes a byte written too far visible.
    memset(buf, 'x', sizeof buf);
    // Size 4 leaves room for three characters and the zero, so "abcdef" becomes "abc" and the
    // count is 3, the length copied and not the length of the value.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, 4, kFile), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'x') << "nothing past bufferSize";
    // Size 1 has room for the terminating zero alone.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, 1, kFile), 0);
    EXPECT_STREQ(buf, "");
    // The default is cut by the same rule as a value: size 5 holds "defa" and the zero.
    EXPECT_EQ(GetPrivateProfileString("S", "absent", "defaulted", buf, 5, kFile), 4);
    EXPECT_STREQ(buf, "defa");
    EXPECT_EQ(GetPrivateProfileString("S", "absent", nullptr, buf, 8, kFile), 0) << "a null default reads as empty";
    EXPECT_STREQ(buf, "");
    // A null buffer or a size of 0 leaves no room even for the zero, so the call must return 0
    // without writing.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", nullptr, 8, kFile), 0);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, 0, kFile), 0);
    // A null file name is no error for a read; it gives the default.
    EXPECT_EQ(Get("S", "k", "DEF", nullptr), "DEF");
}

TEST(ProfileRead, NullKeyListsKeysAndNullSectionListsSections) {
    testsupport::TempHome home;
    // Each odd line has its part: x stands before any section, B repeats b in other case, ;c is a
    // comment, =5 has no name, and the second [s] repeats [S]. So the keys of S are b and A,
    // without e, and the sections are S and T.
    home.WriteFile(home.ProfilePath(), "x=0\n[S]\nb=1\nA=2\nB=3\n;c=4\n=5\n[T]\nd=5\n[s]\ne=6\n");
    char buf[64];
    // In a list the count takes in the zero after each name but not the extra zero that ends the
    // list: "b", zero, "A", zero makes 4.
    EXPECT_EQ(GetPrivateProfileString("s", nullptr, "", buf, sizeof buf, kFile), 4);
    // The explicit length and the s suffix keep the zeros inside the text; a comparison as C
    // strings would stop after "b".
    EXPECT_EQ(std::string(buf, 5), "b\0A\0\0"s) << "each key once, in file order";
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, kFile), 4);
    EXPECT_EQ(std::string(buf, 5), "S\0T\0\0"s);
    EXPECT_EQ(GetPrivateProfileString("absent", nullptr, "", buf, sizeof buf, kFile), 0);
    EXPECT_EQ(std::string(buf, 2), "\0\0"s);

    // Too small: the list still ends in two zeros and reports bufferSize - 2.
    memset(buf, 'x', sizeof buf);
    // Size 4 keeps 4 - 2 = 2 bytes of the list, "b" and its zero, then adds the two closing zeros.
    // Size 3 keeps "b" alone, and size 2 has room for nothing but the zeros.
    EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", buf, 4, kFile), 2);
    EXPECT_EQ(std::string(buf, 5), "b\0\0\0x"s);
    EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", buf, 3, kFile), 1);
    EXPECT_EQ(std::string(buf, 3), "b\0\0"s);
    EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", buf, 2, kFile), 0);
    EXPECT_EQ(std::string(buf, 2), "\0\0"s);
}

TEST(ProfileRead, EveryCallReadsTheFileAnew) {
    testsupport::TempHome home;
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "1", kFile));
    EXPECT_EQ(Get("S", "k"), "1");
    // The file is changed behind the API's back, as a text editor would do it, so a value
    // remembered from the write before would be found out.
    home.WriteFile(home.ProfilePath(), "[S]\nk=2\n");
    EXPECT_EQ(Get("S", "k"), "2");
    // A file that is gone differs from one that cannot be read: the default returns at once, even
    // though this process has read the file before.
    fs::remove(home.ProfilePath());
    EXPECT_EQ(Get("S", "k"), "DEF");
}

TEST(ProfileRead, BinaryGarbageReadsWhatIsReadable) {
    testsupport::TempHome home;
    // The s suffix keeps the NUL bytes, where a plain literal would end at the first one. The two
    // runs of 1 MiB are single lines without an = sign, so they are neither keys nor headers,
    // however long they are.
    std::string bytes = "[S]\nk=1\n"s + "\0\0\xFF\xFE garbage \x01\r\r\n"s + "[T\0]=x\n"s + std::string(1 << 20, 'A') +
                        "\n[S2]\nj=\xE9t\xE9\nn=a\0b\n"s + std::string(1 << 20, '\xFF');
    home.WriteFile(home.ProfilePath(), bytes);
    EXPECT_EQ(Get("S", "k"), "1");
    EXPECT_EQ(Get("S2", "j"), "\xE9t\xE9");
    EXPECT_EQ(Get("S2", "n"), "a") << "a NUL byte ends the text";
    char buf[64];
    // Two names of one letter, j and n, each with its zero: 4. The long line of 0xFF after them
    // adds no key.
    EXPECT_EQ(GetPrivateProfileString("S2", nullptr, "", buf, sizeof buf, kFile), 4);

    ASSERT_TRUE(WritePrivateProfileString("S2", "m", "3", kFile));
    std::string expected = bytes;
    // The search text is five bytes long with its NUL, so the insertion lands at the end of the n
    // line and before its line end. The new key thus follows the last real key and not the long
    // garbage line behind it, and it takes LF although CR and CRLF occur further up.
    expected.insert(expected.find("n=a\0b"s) + 5, "\nm=3");
    EXPECT_EQ(home.ReadFile(home.ProfilePath()), expected) << "every garbage byte is kept";
    EXPECT_EQ(Get("S2", "m"), "3");
}

// ---------------------------------------------------------------------------
// Writing.

TEST(ProfileWrite, CreatesAPrivateFolderFileSectionsAndKeys) {
    testsupport::TempHome home;
    EXPECT_EQ(Get("ScreenSaver", "Password", ""), "");
    EXPECT_FALSE(fs::exists(home.ProfileDir())) << "reading makes nothing";

    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Solvane", "Refresh Speed", "25", kFile));
    // The modes are compared exactly, so access for group or others on the new folder or file
    // fails the test.
    EXPECT_EQ(Lstat(home.ProfileDir()).st_mode & 0777, 0700u);
    EXPECT_EQ(Lstat(home.ProfilePath()).st_mode & 0777, 0600u) << "it holds the password";
    EXPECT_EQ(home.ReadFile(home.ProfilePath()), "[ScreenSaver.Solvane]\r\nRefresh Speed=25\r\n");

    ASSERT_TRUE(WritePrivateProfileString("screensaver.solvane", "Solvane", "8", kFile));
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "P4SS", kFile));
    // The spelling already in the file wins: the key is found whatever its case and only the value
    // changes, so "Refresh Speed" stays as first written.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Solvane", "REFRESH SPEED", "30", kFile));
    // New keys join their section even when another one follows it, and a new section is set off
    // by one blank line. A file that did not exist before gets CRLF.
    EXPECT_EQ(home.ReadFile(home.ProfilePath()),
              "[ScreenSaver.Solvane]\r\nRefresh Speed=30\r\nSolvane=8\r\n\r\n[ScreenSaver]\r\nPassword=P4SS\r\n");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Solvane", "Refresh Speed", 10, kFile), 30u);
    EXPECT_EQ(Get("ScreenSaver", "Password"), "P4SS");
    EXPECT_EQ(Get("ScreenSaver", "Solvane"), "DEF");

    // An empty text stores an empty value; a null pointer in its place would delete the key.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "", kFile));
    EXPECT_EQ(Get("ScreenSaver", "Password"), "") << "an empty value is kept as a key";
}

// A file as people leave them: comments, odd blanks, LF line ends,
// duplicates, comments at the end of a section and no final line end.
const std::string kFixture =
    "; top comment\n"
    "[Other]\n"
    "a = 1\n"
    "\n"
    "[ScreenSaver.Solvane]\n"
    "Refresh Speed = 10   \n"
    "Solvane=8\n"
    "solvane=9\n"
    "Empty =  \n"
    "\n"
    "; trailing comment\n"
    "[Last]\n"
    "z=26";

// Changes the first match alone, so from has to be long enough to name the right spot. If it is
// missing, the failure is recorded and replace then throws for the position npos, so a mistyped
// case cannot pass unnoticed.
std::string Replaced(std::string s, const std::string &from, const std::string &to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
}

TEST(ProfileWrite, ChangesOnlyTheBytesItMust) {
    // The blanks before a value stay and those after it go with the old value: "= 10   " becomes
    // "= 25". An empty value has nothing but blanks after the =, so "Empty =  " becomes "Empty
    // =5". A new key goes after the section's last key, ahead of the blank line and the trailing
    // comment, while deleting a section takes both along up to the next header. Deleting what is
    // not there succeeds and changes no byte.
    const struct {
        const char *what;
        const char *section, *key, *text;
        std::string expected;
    } cases[] = {
        {"replace a value in place", "SCREENSAVER.SOLVANE", "refresh speed", "25",
         Replaced(kFixture, "Refresh Speed = 10   \n", "Refresh Speed = 25\n")},
        {"replace the first duplicate", "ScreenSaver.Solvane", "Solvane", "12",
         Replaced(kFixture, "Solvane=8\n", "Solvane=12\n")},
        {"fill an empty value", "ScreenSaver.Solvane", "empty", "5", Replaced(kFixture, "Empty =  \n", "Empty =5\n")},
        {"new key after the section's last key", "ScreenSaver.Solvane", "Background color", "0xffff80",
         Replaced(kFixture, "Empty =  \n", "Empty =  \nBackground color=0xffff80\n")},
        {"new key in a last line without line end", "Last", "y", "25", kFixture + "\ny=25"},
        {"new section at the end", "New", "k", "v", kFixture + "\n\n[New]\nk=v\n"},
        {"delete a key and its duplicates", "ScreenSaver.Solvane", "SOLVANE", nullptr,
         Replaced(kFixture, "Solvane=8\nsolvane=9\n", "")},
        {"delete an absent key", "ScreenSaver.Solvane", "absent", nullptr, kFixture},
        {"delete a key of an absent section", "Absent", "a", nullptr, kFixture},
        {"delete a section", "ScreenSaver.Solvane", nullptr, nullptr,
         Replaced(kFixture, kFixture.substr(kFixture.find("[Screen"), kFixture.find("[Last]") - kFixture.find("[Screen")), "")},
        {"delete the first section", "other", nullptr, nullptr, Replaced(kFixture, "[Other]\na = 1\n\n", "")},
        {"write the value it has", "Other", "a", "1", kFixture},
    };
    testsupport::TempHome home;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting again from the fixture keeps the cases independent of their order.
        home.WriteFile(home.ProfilePath(), kFixture);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.text, kFile));
        EXPECT_EQ(home.ReadFile(home.ProfilePath()), c.expected);
        // Without a key the case deletes a whole section, and a read with a null key would ask for
        // a list of names. For a deleted key, DEF also shows that no duplicate was left to take
        // its place.
        if (c.key) {
            EXPECT_EQ(Get(c.section, c.key), c.text ? c.text : "DEF");
        }
    }
}

TEST(ProfileWrite, UsesTheFilesOwnLineEnds) {
    // New lines take the line end the file already uses, and "[S]" without one gets CRLF. In
    // "[S]\n\n" the key goes directly under the header, and the blank line already there then
    // parts it from [T], so no second one is added.
    const struct {
        std::string before, after;
    } cases[] = {
        {"[S]\nk=1\n", "[S]\nk=1\nj=2\n\n[T]\nt=3\n"},
        {"[S]\rk=1\r", "[S]\rk=1\rj=2\r\r[T]\rt=3\r"},
        {"[S]\r\nk=1\r\n", "[S]\r\nk=1\r\nj=2\r\n\r\n[T]\r\nt=3\r\n"},
        {"[S]", "[S]\r\nj=2\r\n\r\n[T]\r\nt=3\r\n"},
        {"[S]\n\n", "[S]\nj=2\n\n[T]\nt=3\n"},
    };
    testsupport::TempHome home;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        home.WriteFile(home.ProfilePath(), c.before);
        EXPECT_TRUE(WritePrivateProfileString("S", "j", "2", kFile));
        EXPECT_TRUE(WritePrivateProfileString("T", "t", "3", kFile));
        EXPECT_EQ(home.ReadFile(home.ProfilePath()), c.after);
    }
}

TEST(ProfileWrite, RefusesTextThatWouldChangeTheFilesStructure) {
    // Each row would turn into other structure once written: a line end in a text, key or section
    // starts a new line, = in a key moves the split, a leading [ or ; makes a header or comment of
    // the key, and ] ends a section name early. Blank keys and empty section names could not be
    // found again.
    const struct {
        const char *section, *key, *text;
    } cases[] = {
        {"ScreenSaver", "Other", "x\r\nPassword=INJECTED"},
        {"ScreenSaver", "Other", "x\nPassword=INJECTED"},
        {"ScreenSaver", "Other", "x\rPassword=INJECTED"},
        {"ScreenSaver", "Password=INJECTED", "x"},
        {"ScreenSaver", "a\nPassword", "INJECTED"},
        {"ScreenSaver", "a\rPassword", "INJECTED"},
        {"ScreenSaver", "[ScreenSaver]", "x"},
        {"ScreenSaver", ";Password", "INJECTED"},
        {"ScreenSaver", "  ", "x"},
        {"ScreenSaver]\nPassword=INJECTED\n[x", "k", "v"},
        {"Screen]Saver", "Password", "INJECTED"},
        {"Screen\rSaver", "Password", "INJECTED"},
        {"", "Password", "INJECTED"},
    };
    testsupport::TempHome home;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " / " << c.key << " / " << c.text);
        home.WriteFile(home.ProfilePath(), kFixture);
        // The call has to refuse outright. Stripping the bad characters and writing the rest would
        // return true and change the file.
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.text, kFile));
        EXPECT_EQ(home.ReadFile(home.ProfilePath()), kFixture);
        // The fixture has no [ScreenSaver] section, so anything but DEF here came from the refused
        // text.
        EXPECT_EQ(Get("ScreenSaver", "Password"), "DEF");
    }
    // A key without a section has no place to go and is refused, whereas three null pointers
    // together succeed and leave the file as it is.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", kFile));
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, kFile)) << "a flush, and nothing is cached";
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", nullptr));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", ""));
    EXPECT_EQ(home.ReadFile(home.ProfilePath()), kFixture);
}

TEST(ProfileWrite, ReplacesTheFileAtomicallyAndKeepsItsMode) {
    testsupport::TempHome home;
    home.WriteFile(home.ProfilePath(), kFixture);
    // The mode is set by hand because the one a new file gets depends on the umask.
    chmod(home.ProfilePath().c_str(), 0640);
    ino_t before = Lstat(home.ProfilePath()).st_ino;
    ASSERT_TRUE(WritePrivateProfileString("Other", "a", "2", kFile));
    struct stat after = Lstat(home.ProfilePath());
    // The new file is made while the old one still exists, so the two cannot share an inode
    // number. The same number would mean that the old file was written over in place, where a
    // crash could leave half of it.
    EXPECT_NE(after.st_ino, before) << "a new file renamed over the old one";
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    // The lock file stays for the next writer, while the temporary file has taken the profile's
    // name.
    EXPECT_EQ(Entries(home.ProfileDir()), (std::set<std::string>{"control.ini", ".control.ini.lock"}))
        << "no temporary file is left";
}

// The scrambled password can be undone: a rewrite that leaves one in the
// file leaves the file to its owner alone, whichever key the write was
// for, and keeps everything else in it. A file without one keeps its mode.
TEST(ProfileWrite, AFileThatStoresAPasswordIsTheOwnersAlone) {
    // With a password in the file the mode keeps the owner's bits and loses the rest: 0744 & 0700
    // = 0700 and 0664 becomes 0600. An empty password counts as stored. What counts is the file
    // after the write, so deleting the password leaves 0644 alone.
    struct Case {
        const char *what;
        std::string before;
        mode_t modeBefore;
        const char *section, *key, *value;
        mode_t modeAfter;
    } cases[] = {
        {"the password written", "[Other]\r\na=1\r\n", 0644, "ScreenSaver", "Password", "X", 0600},
        {"another key beside a stored password", "[screensaver]\r\npassword=Y\r\n", 0664, "ScreenSaver.Solvane",
         "PWProtected", "1", 0600},
        {"an empty password written", "[Other]\r\na=1\r\n", 0644, "ScreenSaver", "Password", "", 0600},
        {"the owner's own bits stay", "[Other]\r\na=1\r\n", 0744, "ScreenSaver", "Password", "X", 0700},
        {"no password in the file", "[Other]\r\na=1\r\n", 0644, "Other", "b", "2", 0644},
        {"the password deleted", "[ScreenSaver]\r\nPassword=Y\r\n", 0644, "ScreenSaver", "Password", nullptr, 0644},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each case, so neither a mode nor a lock file carries over.
        testsupport::TempHome home;
        home.WriteFile(home.ProfilePath(), c.before);
        chmod(home.ProfilePath().c_str(), c.modeBefore);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kFile));
        EXPECT_EQ(Lstat(home.ProfilePath()).st_mode & 0777, c.modeAfter);
        // Takes the header and the key line without the last line end. In "[Other]\r\na=1\r\n" the
        // ] is at 6, so the search starts at 8, past the first \r at 7, and finds the second one
        // at 12. The first 12 characters are "[Other]\r\na=1".
        std::string firstTwoLines = c.before.substr(0, c.before.find("\r\n", c.before.find(']') + 2));
        // Left out for the deletion, where the second of the two lines is the one that goes.
        if (c.value) EXPECT_NE(home.ReadFile(home.ProfilePath()).find(firstTwoLines), std::string::npos);
    }
}

TEST(ProfileWrite, AFailedWriteLeavesTheOldFile) {
    testsupport::TempHome home;
    home.WriteFile(home.ProfilePath(), kFixture);
    const std::string dir = home.ProfileDir(), path = home.ProfilePath(), root = home.Root();
    // The different exit codes tell which step failed, since the child cannot report to the test
    // itself.
    int rc = RunInChild([&] {
        if (!DropPrivileges(root)) return 10;
        // Without write permission on the folder no temporary file can be made there, though the
        // profile file itself could still be written. Writing it in place must not be the way out.
        chmod(dir.c_str(), 0500);
        if (WritePrivateProfileString("Other", "a", "2", kFile)) return 11;  // read-only folder
        if (WritePrivateProfileString("New", "k", "v", kFile)) return 12;
        chmod(dir.c_str(), 0700);
        chmod(path.c_str(), 0);
        // Nothing has read or written this file with success before, so there is no earlier text
        // to serve and the default comes back.
        if (Get("Other", "a") != "DEF") return 13;                             // unreadable file
        if (WritePrivateProfileString("Other", "a", "2", kFile)) return 14;  // cannot be kept, so not replaced
        return 0;
    });
    EXPECT_EQ(rc, 0);
    // Needed when the tests run without root: the child then worked on files of the same user, and
    // mode 0 would stop the next line from reading.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(home.ReadFile(path), kFixture);
    std::set<std::string> left = Entries(dir);
    // Whether a failed write gets as far as making the lock file does not matter here; erase does
    // nothing if it is absent.
    left.erase(".control.ini.lock");
    EXPECT_EQ(left, std::set<std::string>{"control.ini"});
}

TEST(ProfileWrite, WritesThroughSymbolicLinks) {
    testsupport::TempHome home;
    const std::string elsewhere = home.Root() + "/elsewhere";
    home.WriteFile(elsewhere + "/real.ini", "[S]\nk=1\n");
    fs::create_directories(home.ProfileDir());
    // control.ini -> ../link.ini -> ../elsewhere/real.ini, both relative.
    fs::create_symlink("../link.ini", home.ProfilePath());
    // A relative target counts from the folder that holds the link, not from the working
    // directory: config/solvane/../link.ini is config/link.ini, and ../elsewhere from there is the
    // folder at the root.
    fs::create_symlink("../elsewhere/real.ini", home.Root() + "/config/link.ini");

    EXPECT_EQ(Get("S", "k"), "1");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", kFile));
    // A rename onto the link's own path would replace the link with a plain file, so the chain has
    // to be followed to its end before writing.
    EXPECT_TRUE(S_ISLNK(Lstat(home.ProfilePath()).st_mode));
    EXPECT_EQ(fs::read_symlink(home.ProfilePath()), "../link.ini");
    EXPECT_EQ(home.ReadFile(elsewhere + "/real.ini"), "[S]\nk=2\n");
    // The lock stands beside the real file, so writers who reach it through different links wait
    // for the same lock. The link's folder gets no file at all.
    EXPECT_EQ(Entries(elsewhere), (std::set<std::string>{"real.ini", ".real.ini.lock"}));
    EXPECT_EQ(Entries(home.ProfileDir()), std::set<std::string>{"control.ini"});

    // A dangling link gets its target made.
    const std::string dangling = home.Root() + "/dangling.ini";
    fs::create_symlink("elsewhere/new.ini", dangling);
    // The link points to a file that does not exist in a folder that does, so the write makes
    // new.ini there with the CRLF of a new file.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "3", dangling.c_str()));
    EXPECT_TRUE(S_ISLNK(Lstat(dangling).st_mode));
    EXPECT_EQ(home.ReadFile(elsewhere + "/new.ini"), "[S]\r\nk=3\r\n");

    // A loop of links is neither read nor written.
    const std::string a = home.Root() + "/a.ini", b = home.Root() + "/b.ini";
    fs::create_symlink("b.ini", a);
    fs::create_symlink("a.ini", b);
    EXPECT_EQ(Get("S", "k", "DEF", a.c_str()), "DEF");
    // Following the links has to end by itself; a and b point at each other, and without a limit
    // the search would go round forever.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "4", a.c_str()));
}

TEST(ProfileWrite, NeverOpensAFifoOrAFolder) {
    testsupport::TempHome home;
    fs::create_directories(home.ProfileDir());
    const std::string fifo = home.ProfilePath(), folder = home.ProfilePath("folder.ini");
    const std::string viaLink = home.ProfilePath("link.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink("control.ini", viaLink);
    // The link leads to the FIFO, so looking at the type of the given path alone would see a link
    // and miss what is behind it.
    for (const std::string &file : {fifo, folder, viaLink}) {
        SCOPED_TRACE(file);
        // Opening a FIFO waits until the other side opens it too, which nobody does here, so the
        // calls run where they can be killed.
        int rc = RunInChild([&] {
            char buf[16];
            // 3 is the length of "DEF": the default comes back whole, as for an absent file.
            if (GetPrivateProfileString("S", "k", "DEF", buf, sizeof buf, file.c_str()) != 3) return 1;
            if (GetPrivateProfileString("S", nullptr, "", buf, sizeof buf, file.c_str()) != 0) return 2;
            if (GetPrivateProfileInt("S", "k", 7, file.c_str()) != 7) return 3;
            if (WritePrivateProfileString("S", "k", "v", file.c_str())) return 4;
            if (WritePrivateProfileString("S", nullptr, nullptr, file.c_str())) return 5;
            return 0;
        });
        EXPECT_EQ(rc, 0) << "-1: it blocked";
    }
    // The refused writes must not have renamed a plain file over any of the three.
    EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
    EXPECT_TRUE(S_ISDIR(Lstat(folder).st_mode));
    EXPECT_TRUE(S_ISLNK(Lstat(viaLink).st_mode));
}

TEST(ProfileWrite, ConcurrentWritersLoseNoKeys) {
    testsupport::TempHome home;
    // Written before the writers start, so from here on a reader that misses it has seen a file
    // that was cut or absent.
    ASSERT_TRUE(WritePrivateProfileString("Race", "Sentinel", "here", kFile));
    constexpr int kWriters = 4, kWrites = 40;
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                std::string key = "W" + std::to_string(w) + "K" + std::to_string(i);
                // The section name changes its case with each turn, so the writers also have to
                // agree that both are one section. The call stands before && ok, so that a failure
                // does not skip the writes after it. Values are w * 1000 + i, for example 3039 for
                // the last write of writer 3, and no two are alike.
                ok = WritePrivateProfileString(i % 2 ? "Race" : "race", key.c_str(), std::to_string(w * 1000 + i).c_str(), kFile) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        pids.push_back(pid);
    }
    // Meanwhile a reader must always see a whole file.
    int torn = 0, failedWriters = 0;
    for (size_t running = pids.size(); running > 0;) {
        // Reads take place between the polls for finished children, while the file is being
        // replaced over and over.
        if (Get("Race", "Sentinel") != "here") ++torn;
        for (pid_t &pid : pids) {
            int status = 0;
            // 0 marks a writer that was already collected. It must be skipped, because waitpid
            // with 0 would wait for any child in the process group.
            if (pid == 0 || waitpid(pid, &status, WNOHANG) == 0) continue;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWriters;
            pid = 0;
            --running;
        }
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(failedWriters, 0) << "every write succeeds, waiting for the lock";
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kWrites; ++i) {
            std::string key = "W" + std::to_string(w) + "K" + std::to_string(i);
            // An absent key would give the default -1 as 65535, which is none of the expected
            // values. A lost update, where one writer replaces the file with a copy read before
            // another's write, shows up here.
            EXPECT_EQ(GetPrivateProfileInt("Race", key.c_str(), -1, kFile), static_cast<UINT>(w * 1000 + i)) << key;
        }
    EXPECT_EQ(Entries(home.ProfileDir()), (std::set<std::string>{"control.ini", ".control.ini.lock"}));
}

TEST(ProfileWrite, WhereFilesLive) {
    testsupport::TempHome home;
    // A name with a folder in it is used as given and not looked up in the profile folder, which
    // is why that folder still does not exist further down.
    const std::string given = home.Root() + "/given/x.ini";
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", given.c_str())) << "a given folder is not made";
    fs::create_directories(home.Root() + "/given");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", given.c_str()));
    EXPECT_EQ(home.ReadFile(given), "[S]\r\nk=v\r\n");
    EXPECT_EQ(Lstat(given).st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(home.ProfileDir()));

    // Without a usable XDG_CONFIG_HOME the Windows directory is under $HOME.
    const char *oldHome = getenv("HOME");
    // Copied because setenv may free or overwrite the text that getenv pointed to.
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (home.Root() + "/h").c_str(), 1);
    // Empty and relative both count as unusable. The two rounds write the same file with the
    // setting as the value, so the second replaces "k=" by "k=relative/path".
    for (const char *config : {"", "relative/path"}) {
        SCOPED_TRACE(config);
        setenv("XDG_CONFIG_HOME", config, 1);
        // Here the missing folders are made, down from a home that does not exist yet, unlike the
        // folder of a given path.
        ASSERT_TRUE(WritePrivateProfileString("S", "k", config, kFile));
        EXPECT_EQ(home.ReadFile(home.Root() + "/h/.config/solvane/control.ini"), "[S]\r\nk="s + config + "\r\n");
    }
    EXPECT_EQ(Lstat(home.Root() + "/h/.config/solvane").st_mode & 0777, 0700u);
    // HOME belongs to the whole process. If it was unset before it is unset again, which is not
    // the same as setting it to empty.
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

// ---------------------------------------------------------------------------
// Faults found by probing, each kept here.

// Big files of every line-end style. Reading and editing them must be linear
// in their size: a search that restarts at each section would take minutes
// here and run into the test's timeout.
TEST(ProfileFaults, ReadsAndEditsBigFilesInLinearTime) {
    // The mixed style has CR, LF, CRLF and CR in turn. Since no line is empty, a CR is never
    // followed directly by the LF of another line, which would merge two line ends into one.
    const struct {
        const char *what;
        std::vector<std::string> ends;  // used in turn, line after line
    } styles[] = {
        {"LF", {"\n"}}, {"CRLF", {"\r\n"}}, {"CR", {"\r"}}, {"mixed", {"\r", "\n", "\r\n", "\r"}},
    };
    constexpr size_t kBytes = 8u << 20;  // under the 16 MiB the writer accepts
    testsupport::TempHome home;
    for (const auto &style : styles) {
        SCOPED_TRACE(style.what);
        size_t turn = 0;
        auto line = [&](std::string &out, std::string_view text) {
            out.append(text).append(style.ends[turn++ % style.ends.size()]);
        };
        // Many small sections before the one that is read...
        std::string file;
        // A section takes about 14 to 16 bytes with its key, so 8 MiB hold about half a million of
        // them.
        for (int i = 0; file.size() < kBytes; ++i) {
            line(file, "[S" + std::to_string(i) + "]");
            line(file, "k=v");
        }
        line(file, "[Wanted]");
        line(file, "k=yes");
        home.WriteFile(home.ProfilePath(), file);
        // [Wanted] is the last section and [Absent] is not there, so both reads have to go through
        // the whole file.
        EXPECT_EQ(Get("Wanted", "k"), "yes");
        EXPECT_EQ(Get("Absent", "k"), "DEF");
        ASSERT_TRUE(WritePrivateProfileString("Wanted", "j", "2", kFile));
        EXPECT_EQ(GetPrivateProfileInt("Wanted", "j", 0, kFile), 2u);

        // ...and many duplicates of a section, and of a key, that are deleted.
        file.clear();
        line(file, "[Keep]");
        line(file, "k=1");
        // Half the file is repeated [Dup] sections and the rest repeated keys in one section. A
        // deletion that moved the remaining text once for each match would take time that grows
        // with the square of the size.
        while (file.size() < kBytes / 2) {
            line(file, "[Dup]");
            line(file, "k=1");
        }
        line(file, "[Keys]");
        while (file.size() < kBytes) line(file, "k=1");
        line(file, "[Last]");
        line(file, "k=1");
        home.WriteFile(home.ProfilePath(), file);
        // Deleting takes all sections of the name, although a read looks at the first alone. If
        // one were left, the read further down would find it and give 1.
        ASSERT_TRUE(WritePrivateProfileString("Dup", nullptr, nullptr, kFile));
        ASSERT_TRUE(WritePrivateProfileString("Keys", "k", nullptr, kFile));
        EXPECT_EQ(Get("Dup", "k"), "DEF");
        EXPECT_EQ(Get("Keys", "k"), "DEF");
        EXPECT_EQ(Get("Keep", "k"), "1");
        EXPECT_EQ(Get("Last", "k"), "1");
        // What remains is [Keep], [Keys] and [Last] with two keys, 34 bytes with CRLF, so 64
        // leaves room for any of the styles.
        EXPECT_LT(home.ReadFile(home.ProfilePath()).size(), 64u);
    }
}

// A text editor may save the file with a UTF-8 byte-order mark; the first
// section must still count (it may hold the password), and a rewrite keeps
// the mark.
TEST(ProfileFaults, ALeadingByteOrderMarkIsNothing) {
    const std::string bom = "\xEF\xBB\xBF";
    testsupport::TempHome home;
    home.WriteFile(home.ProfilePath(), bom + "[ScreenSaver]\r\nPassword=P4SS\r\n[S]\r\nk=1\r\n");
    EXPECT_EQ(Get("ScreenSaver", "Password"), "P4SS");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, kFile), 1u);
    char buf[64];
    // "ScreenSaver" and its zero are 12 bytes and "S" and its zero are 2, which makes 14. A mark
    // taken as part of the first line would lose the first name.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, kFile), 14);
    EXPECT_EQ(std::string(buf, 15), "ScreenSaver\0S\0\0"s);

    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "N3W", kFile));
    ASSERT_TRUE(WritePrivateProfileString("T", "t", "3", kFile));
    EXPECT_EQ(home.ReadFile(home.ProfilePath()),
              bom + "[ScreenSaver]\r\nPassword=N3W\r\n[S]\r\nk=1\r\n\r\n[T]\r\nt=3\r\n");
    // Deleting the first section starts behind the mark, so the mark stays at the front of what is
    // left.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", nullptr, nullptr, kFile));
    EXPECT_EQ(home.ReadFile(home.ProfilePath()), bom + "[S]\r\nk=1\r\n\r\n[T]\r\nt=3\r\n");

    // A file of the mark alone is empty: a write starts it with a section.
    home.WriteFile(home.ProfilePath(), bom);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "1", kFile));
    // No blank line is put before the section, since nothing stands ahead of it but the mark.
    EXPECT_EQ(home.ReadFile(home.ProfilePath()), bom + "[S]\r\nk=1\r\n");

    // Only at the very start: elsewhere the bytes are text like any other.
    home.WriteFile(home.ProfilePath(), "[A]\n" + bom + "[S]\nk=1\n");
    // The line now begins with the mark's bytes and not with [, so it is no header and k belongs
    // to [A].
    EXPECT_EQ(Get("S", "k"), "DEF");
    home.WriteFile(home.ProfilePath(), "\xEF\xBB[S]\nk=1\n");
    // Two of the three bytes are no mark. The first line is then no header and k stands before any
    // section.
    EXPECT_EQ(Get("S", "k"), "DEF");
}

// A writer killed between making its temporary copy and renaming it leaves
// the copy, password and all. Temporary files are only ever made under the
// write lock, so the next writer, holding it, knows that every one it finds
// is a dead writer's, and removes those of that profile file.
TEST(ProfileFaults, TheNextWriterRemovesTemporaryFilesOfKilledWriters) {
    testsupport::TempHome home;
    // Makes the folder and the lock file too; the children open the lock without O_CREAT and rely
    // on it.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "1", kFile));
    const std::string dir = home.ProfileDir();

    // A writer that dies holding the lock, its temporary file made.
    for (int i = 0; i < 3; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            // The child takes the steps of a writer by hand, because the API offers no way to stop
            // between the copy and the rename.
            int lock = open((dir + "/.control.ini.lock").c_str(), O_RDWR);
            if (lock < 0 || flock(lock, LOCK_EX) != 0) _exit(1);
            std::string temp = dir + "/.control.ini.tmp.XXXXXX";
            int fd = mkstemp(temp.data());
            if (fd < 0 || write(fd, "[ScreenSaver]\nPassword=SECRET\n", 30) != 30) _exit(1);
            // SIGKILL allows no cleanup, so the temporary file stays, while the system drops the
            // flock with the process. Otherwise the next writer would wait forever.
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child that could not set things up leaves through _exit(1), which is no signal and
        // ends the test here.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Files that only look alike, and those of another profile, stay.
    home.WriteFile(dir + "/.other.ini.tmp.Ab12Cd", "x");
    home.WriteFile(dir + "/.control.ini.tmp", "x");
    home.WriteFile(dir + "/control.ini.tmp.Ab12Cd", "x");
    // The name fits the pattern, but it is a folder and not a file, so it has to stay.
    fs::create_directory(dir + "/.control.ini.tmp.Folder");
    // control.ini, its lock, three temporary files of the killed writers and four look-alikes make
    // 9. The next write has to bring this down by exactly the three.
    EXPECT_EQ(Entries(dir).size(), 9u);

    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", kFile));
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"control.ini", ".control.ini.lock", ".other.ini.tmp.Ab12Cd",
                                                   ".control.ini.tmp", "control.ini.tmp.Ab12Cd",
                                                   ".control.ini.tmp.Folder"}));
    EXPECT_EQ(Get("S", "k"), "2");
}

// Runs body with standard error captured; what it wrote.
std::string Stderr(const std::function<void()> &body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

// Goes on one character after each match, so overlapping matches count too: "aa" is in "aaa"
// twice.
size_t Count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A read that fails must not open the lock: once a file was read, a failed
// read of it serves that text for the rest of the run, so that protection
// and the password stay. Defaults come only when there is nothing to serve
// or the file is gone.
TEST(ProfileFaults, AFailedReadServesTheLastGoodOne) {
    testsupport::TempHome home;
    home.WriteFile(home.ProfilePath(), "[ScreenSaver]\nPassword=P4SS\n[S]\nPWProtected=1\n");
    // This read has a purpose beyond its check: it is the good one whose text the failed reads
    // have to serve.
    EXPECT_EQ(Get("ScreenSaver", "Password"), "P4SS");

    std::string said = Stderr([&] {
        // The count of 3 matches the three profile calls that follow, and the reset to 0 keeps a
        // leftover failure from reaching later reads.
        platform::testing::FailProfileReads(3);  // as an I/O error or no descriptor left would
        EXPECT_EQ(Get("ScreenSaver", "Password"), "P4SS");
        EXPECT_EQ(GetPrivateProfileInt("S", "PWProtected", 0, kFile), 1u);
        char buf[32];
        EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, kFile), 14);
        platform::testing::FailProfileReads(0);
    });
    // Three failed reads give one message, and it has to say that earlier text is in use.
    EXPECT_EQ(Count(said, "control.ini"), 1u) << said;
    EXPECT_NE(said.find("earlier"), std::string::npos) << said;

    // A good read refreshes what is kept, and so does a write.
    home.WriteFile(home.ProfilePath(), "[ScreenSaver]\nPassword=N3W\n");
    EXPECT_EQ(Get("ScreenSaver", "Password"), "N3W");
    ASSERT_TRUE(WritePrivateProfileString("S", "PWProtected", "1", kFile));
    said = Stderr([&] {
        // Something that is not a file in its place cannot be read either.
        fs::remove(home.ProfilePath());
        fs::create_directory(home.ProfilePath());
        EXPECT_EQ(Get("ScreenSaver", "Password"), "N3W");
        // PWProtected came into the file through the write alone and was not read since, so
        // getting 1 shows that a write renews the kept text as well.
        EXPECT_EQ(GetPrivateProfileInt("S", "PWProtected", 0, kFile), 1u);
        fs::remove(home.ProfilePath());
        // Gone: nothing is served, nothing is said.
        EXPECT_EQ(Get("ScreenSaver", "Password"), "DEF");
        home.WriteFile(home.ProfilePath(), "[S]\nPWProtected=0\n");
        // After the file was gone and has come back, the new text counts: 0, and neither the kept
        // 1 nor the default.
        EXPECT_EQ(GetPrivateProfileInt("S", "PWProtected", 1, kFile), 0u);
    });
    EXPECT_EQ(said, "") << "it was said once already";
}

// A file over the size cap is not read in part: protection on in the part
// that fits with the password after it would make an empty password unlock.
// It is as unreadable as any other: the last good text, or the defaults,
// and the message once.
TEST(ProfileFaults, AFileOverTheCapIsUnreadableNotHalfRead) {
    testsupport::TempHome home;
    // The padding is 16 MiB by itself, so with the lines around it the text is over the cap and
    // the password lies behind the cut. The ; makes it one long comment line, which would be
    // harmless if it were read.
    const std::string cut = "[S]\nPWProtected=1\n[Pad]\n" + std::string(16u << 20, ';') + "\n";
    const std::string tail = "[ScreenSaver]\nPassword=P4SS\n";
    std::string said = Stderr([&] {
        home.WriteFile(home.ProfilePath(), cut + tail);
        // Reading the part that fits would give 1 here and DEF for the password.
        EXPECT_EQ(GetPrivateProfileInt("S", "PWProtected", 0, kFile), 0u) << "nothing read: the default";
        EXPECT_EQ(Get("ScreenSaver", "Password"), "DEF");
        // A rewrite based on part of the file would drop the rest of it for good.
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", kFile)) << "nor rewritten";

        home.WriteFile(home.ProfilePath(), "[S]\nPWProtected=1\n" + tail);
        EXPECT_EQ(Get("ScreenSaver", "Password"), "P4SS");
        home.WriteFile(home.ProfilePath(), cut + tail);
        // The file is again too large, but now there is a good text from the reads just before, so
        // both settings come from that.
        EXPECT_EQ(GetPrivateProfileInt("S", "PWProtected", 0, kFile), 1u) << "the last good text";
        EXPECT_EQ(Get("ScreenSaver", "Password"), "P4SS");
    });
    // The two spells of failed reads share a single message, and it has to name the size as the
    // reason.
    EXPECT_EQ(Count(said, "control.ini"), 1u) << said;
    EXPECT_NE(said.find("larger than"), std::string::npos) << said;
}

// An existing file that could never be read gives the defaults, and the
// program says so once, so that protection that silently went away can be
// traced. Tests run as root, which reads anything: the unreadable file is
// tried as an unprivileged user in a child.
TEST(ProfileFaults, AnUnreadableFileGivesTheDefaultsAndSaysSoOnce) {
    testsupport::TempHome home;
    const std::string folder = home.ProfilePath("folder.ini"), locked = home.ProfilePath("locked.ini");
    // Makes the profile folder and, in the place of a file, a folder named folder.ini.
    fs::create_directories(folder);
    home.WriteFile(locked, "[S]\nk=1\n");
    chmod(locked.c_str(), 0);
    const std::string root = home.Root();

    std::string said = Stderr([&] {
        EXPECT_EQ(Get("S", "k", "DEF", folder.c_str()), "DEF");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, folder.c_str()), 7u);
        // The child's note of having spoken ends with it, so locked.ini is read there and nowhere
        // else; a read in the parent could add a second message.
        int rc = RunInChild([&] {
            if (!DropPrivileges(root)) return 10;
            if (Get("S", "k", "DEF", locked.c_str()) != "DEF") return 11;
            if (Get("S", "k", "DEF", locked.c_str()) != "DEF") return 12;
            return 0;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(Get("S", "k", "DEF", "absent.ini"), "DEF");
    });
    EXPECT_EQ(Count(said, "folder.ini"), 1u) << said;
    EXPECT_EQ(Count(said, "locked.ini"), 1u) << said;
    // One message for each of the two files, both naming the defaults, although each file was read
    // twice.
    EXPECT_EQ(Count(said, "defaults"), 2u) << said;
    EXPECT_EQ(said.find("absent.ini"), std::string::npos) << "an absent file is no fault";
}

// Windows hands back the default without its trailing blanks, keeping the
// leading ones; a value from the file is not touched.
TEST(ProfileFaults, TheDefaultLosesItsTrailingBlanks) {
    const struct {
        const char *def, *expected;
    } cases[] = {
        {"default  ", "default"}, {"  x   ", "  x"}, {"   ", ""}, {"a b \t ", "a b"}, {"x", "x"},
    };
    testsupport::TempHome home;
    // The quotes protect the blanks of the value, so trimming values along with defaults would be
    // noticed at the read of k.
    home.WriteFile(home.ProfilePath(), "[S]\nk=\"v  \"\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        char buf[16];
        EXPECT_EQ(GetPrivateProfileString("S", "absent", c.def, buf, sizeof buf, kFile), int16_t(strlen(c.expected)));
        EXPECT_STREQ(buf, c.expected);
        // The trimming also has to happen when there is no file at all to look in.
        EXPECT_EQ(Get("S", "absent", c.def, "absent.ini"), c.expected);
    }
    EXPECT_EQ(Get("S", "k", "d  "), "v  ");
    char buf[4];
    // The default shrinks to "ab" first, and size 2 then leaves room for "a" and the zero, so the
    // count is 1.
    EXPECT_EQ(GetPrivateProfileString("S", "absent", "ab    ", buf, 2, kFile), 1) << "cut after the blanks went";
}

}  // namespace
