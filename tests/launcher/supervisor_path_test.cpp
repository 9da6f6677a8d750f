// Where the program finds its supervisor: from its own folder only, the
// installed tree's libexec folder first, then beside it as in a build
// tree; nothing that is not an executable file counts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/supervisor.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path root;
    Tree() {
        char name[] = "/tmp/solvane-supervisor-path-XXXXXX";
        root = mkdtemp(name);
    }
    ~Tree() { fs::remove_all(root); }
    std::string Put(const std::string &relative, fs::perms mode = fs::perms(0755)) {
        fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "#!/bin/sh\n";
        fs::permissions(p, mode);
        return p.string();
    }
};

TEST(SupervisorPath, FromTheProgramsOwnFolder) {
    struct Case {
        const char *name;
        const char *files[2];  // besides usr/bin/solvane
        const char *found;     // relative to the tree, or "" for none
    } cases[] = {
        {"installed", {"usr/libexec/solvane/solvane-supervisor"}, "usr/libexec/solvane/solvane-supervisor"},
        {"installed wins over beside",
         {"usr/libexec/solvane/solvane-supervisor", "usr/bin/solvane-supervisor"},
         "usr/libexec/solvane/solvane-supervisor"},
        {"beside, as in a build tree", {"usr/bin/solvane-supervisor"}, "usr/bin/solvane-supervisor"},
        {"none", {}, ""},
        {"a folder of that name", {"usr/bin/solvane-supervisor/x"}, ""},
        {"another name", {"usr/libexec/solvane-supervisor", "usr/bin/supervisor"}, ""},
    };
    for (const Case &c : cases) {
        Tree tree;
        std::string exe = tree.Put("usr/bin/solvane");
        for (const char *f : c.files)
            if (f) tree.Put(f);
        std::string want = *c.found ? (tree.root / c.found).string() : "";
        std::string got = launcher::SupervisorPath(exe);
        if (!want.empty()) EXPECT_TRUE(fs::equivalent(got, want)) << c.name << ": " << got;
        else EXPECT_EQ(got, "") << c.name;
    }
}

TEST(SupervisorPath, NotWhatCannotBeRun) {
    Tree tree;
    std::string exe = tree.Put("bin/solvane");
    tree.Put("libexec/solvane/solvane-supervisor", fs::perms(0644));
    EXPECT_EQ(launcher::SupervisorPath(exe), "");
    // Nor a path the program's own file could not have.
    EXPECT_EQ(launcher::SupervisorPath(""), "");
    EXPECT_EQ(launcher::SupervisorPath("solvane"), "");
}

TEST(SupervisorPath, NeverFromPath) {
    Tree tree;
    std::string exe = tree.Put("a/solvane");
    std::string elsewhere = tree.Put("b/solvane-supervisor");
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (tree.root / "b").c_str(), 1);
    EXPECT_EQ(launcher::SupervisorPath(exe), "");
    setenv("PATH", old.c_str(), 1);
}

}  // namespace
