// The Debian packages that make package builds, unpacked and run; the
// maintainer they carry, and the addresses in them, which are only those a
// packager gives.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/packaging/appstream.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::RunProgram;

namespace {

const char* const Packager = "Ada Lovelace";
const char* const PackagerAddress = "ada@daybreak-intro.org";

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Debs {
  fs::path daybreak, modplay;
};

// The packages made from the build into out/ by cpack in that environment
// (a HOME without a git identity unless one is given); empty paths when
// cpack failed.
Debs Pack(const fs::path& out, const std::map<std::string, std::optional<std::string>>& env = {
                                   {"DEBFULLNAME", Packager}, {"DEBEMAIL", PackagerAddress}}) {
  std::map<std::string, std::optional<std::string>> all = {
      {"HOME", out.string()}, {"XDG_CONFIG_HOME", std::nullopt}, {"NAME", std::nullopt}, {"EMAIL", std::nullopt},
      {"DEBFULLNAME", std::nullopt}, {"DEBEMAIL", std::nullopt}};
  for (const auto& [name, value] : env) all[name] = value;
  fs::create_directories(out);
  const Result pack =
      RunProgram({.argv = {CPACK, "--config", BUILD_DIR "/CPackConfig.cmake", "-B", out.string()}, .env = all});
  EXPECT_EQ(pack.code, 0) << pack.out << pack.err;
  const std::string arch = FirstLine(RunProgram({.argv = {"dpkg", "--print-architecture"}}).out);
  Debs debs{out / ("daybreak_" VERSION "_" + arch + ".deb"), out / ("modplay_" VERSION "_" + arch + ".deb")};
  for (fs::path* deb : {&debs.daybreak, &debs.modplay}) {
    EXPECT_TRUE(fs::is_regular_file(*deb)) << pack.out;
    if (!fs::is_regular_file(*deb)) *deb = fs::path();
  }
  return debs;
}

std::string Field(const fs::path& deb, const char* field) {
  return FirstLine(RunProgram({.argv = {"dpkg-deb", "-f", deb.string(), field}}).out);
}

}  // namespace

// lintian, pedantic and with its informational and experimental tags,
// finds nothing to say about the packages of a Release build, which make
// package makes (the others are not hardened).
TEST(Package, LintianHasNothingToSay) {
  if (std::string(BUILD_TYPE) != "Release") GTEST_SKIP() << "a " BUILD_TYPE " build, not the package's";
  const testsupport::ScratchDir dir;
  const Debs debs = Pack(dir);
  ASSERT_FALSE(debs.daybreak.empty() || debs.modplay.empty());
  const Result lint = RunProgram({.argv = {"lintian", "--pedantic", "--display-info", "--display-experimental",
                                           debs.daybreak.string(), debs.modplay.string()}});
  EXPECT_EQ(lint.code, 0) << lint.out;
  EXPECT_EQ(lint.out, "");
}

// Packed again later elsewhere, the packages are the same to the byte.
TEST(Package, PackedAgainItIsTheSame) {
  const testsupport::ScratchDir dir;
  const Debs first = Pack(dir / "first");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));   // the clock's seconds move on
  const Debs again = Pack(dir / "second");
  ASSERT_FALSE(first.daybreak.empty() || first.modplay.empty() || again.daybreak.empty() || again.modplay.empty());
  EXPECT_TRUE(testsupport::ReadBytes(first.daybreak) == testsupport::ReadBytes(again.daybreak)) << "daybreak changed";
  EXPECT_TRUE(testsupport::ReadBytes(first.modplay) == testsupport::ReadBytes(again.modplay)) << "modplay changed";
}

TEST(Package, UnpackedPackagesRunFromAnotherFolder) {
  const testsupport::ScratchDir dir;
  const Debs debs = Pack(dir / "out");
  ASSERT_FALSE(debs.daybreak.empty() || debs.modplay.empty());

  // A demo where Debian keeps games, the player beside the other programs.
  EXPECT_EQ(Field(debs.daybreak, "Section"), "games");
  EXPECT_EQ(Field(debs.modplay, "Section"), "sound");
  // dpkg-shlibdeps found the libraries the programs link; SDL, opened at run
  // time, is named by hand.
  const std::string depends = Field(debs.daybreak, "Depends");
  for (const char* package : {"libsdl2-2.0-0", "libpng16-16", "libstdc++6", "libc6 (>= "})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
  EXPECT_NE(Field(debs.modplay, "Depends").find("libsdl2-2.0-0"), std::string::npos);
  EXPECT_EQ(Field(debs.daybreak, "Recommends"), "xdg-user-dirs") << "the pictures folder for the screenshots";

  const fs::path root = dir / "root", elsewhere = dir / "elsewhere";
  for (const fs::path& deb : {debs.daybreak, debs.modplay})
    ASSERT_EQ(RunProgram({.argv = {"dpkg-deb", "-x", deb.string(), root.string()}}).code, 0);
  EXPECT_FALSE(fs::exists(root / "usr/bin/daybreak"));
  EXPECT_TRUE(fs::exists(root / "usr/share/man/man6/daybreak.6.gz"));
  EXPECT_TRUE(fs::exists(root / "usr/share/man/man1/modplay.1.gz"));
  fs::create_directories(elsewhere);
  const std::string daybreak = (root / "usr/games/daybreak").string();
  const Result show = RunProgram({.argv = {daybreak, "--headless", "--until", "2"}, .dir = elsewhere});
  EXPECT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(show.err, "");
  // modplay on the intro's own module, as the package's daybreak exports it.
  ASSERT_EQ(RunProgram({.argv = {daybreak, "--export-assets", "assets"}, .dir = elsewhere}).code, 0);
  const Result song = RunProgram({.argv = {(root / "usr/bin/modplay").string(), "--wav", "song.wav", "--seconds", "2",
                                           "assets/module.mod"},
                                  .dir = elsewhere});
  EXPECT_EQ(song.code, 0) << song.err;
  EXPECT_EQ(fs::file_size(elsewhere / "song.wav"), 44u + 2 * 44100 * 4);
  // The player's package alone brings the show's song, which it plays when
  // given no file.
  const fs::path player = dir / "player";
  ASSERT_EQ(RunProgram({.argv = {"dpkg-deb", "-x", debs.modplay.string(), player.string()}}).code, 0);
  const Result own = RunProgram({.argv = {(player / "usr/bin/modplay").string(), "--info"}, .dir = elsewhere});
  EXPECT_EQ(own.code, 0) << own.err;
  EXPECT_EQ(own.out.rfind("title      sunrise over vectors\n", 0), 0u) << own.out;
}

// The packager given is the maintainer, in the control files and in the
// changelogs; no other address and no placeholder is anywhere in the fields,
// the file names, the copyright, the changelogs, the metainfo or the
// desktop entry: only the copyright format's own.
TEST(Package, TheOnlyAddressesAreThePackagers) {
  const testsupport::ScratchDir dir;
  const Debs debs = Pack(dir / "out");
  ASSERT_FALSE(debs.daybreak.empty() || debs.modplay.empty());
  const std::string maintainer = std::string(Packager) + " <" + PackagerAddress + ">";
  std::string text;
  for (const fs::path& deb : {debs.daybreak, debs.modplay}) {
    EXPECT_EQ(Field(deb, "Maintainer"), maintainer);
    EXPECT_EQ(Field(deb, "Homepage"), "") << "no home page was given";
    text += RunProgram({.argv = {"dpkg-deb", "-f", deb.string()}}).out;
    text += RunProgram({.argv = {"dpkg-deb", "-c", deb.string()}}).out;
    ASSERT_EQ(RunProgram({.argv = {"dpkg-deb", "-x", deb.string(), (dir / "root").string()}}).code, 0);
  }
  for (const char* package : {"daybreak", "modplay"}) {
    const fs::path doc = dir / "root/usr/share/doc" / package;
    const std::string changelog = RunProgram({.argv = {"gzip", "-dc", (doc / "changelog.gz").string()}}).out;
    EXPECT_NE(changelog.find("\n -- " + maintainer + "  "), std::string::npos) << changelog;
    text += changelog + testsupport::ReadText(doc / "copyright");
  }
  for (const char* folder : {"usr/share/metainfo", "usr/share/applications"})
    for (const auto& e : fs::directory_iterator(dir / "root" / folder)) text += testsupport::ReadText(e.path());

  const std::regex address(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+|[a-z]+://[^\s<>"]+)");
  std::set<std::string> found;
  for (std::sregex_iterator m(text.begin(), text.end(), address), end; m != end; ++m) found.insert(m->str());
  EXPECT_EQ(found, (std::set<std::string>{PackagerAddress,
                                          "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"}));
  EXPECT_EQ(text.find("example"), std::string::npos);
}

// The maintainer as dch finds its own, each placeholder or address nobody
// reads passed over; with none left, no package is made.
TEST(Package, TheMaintainerComesFromThePackagerOrNoPackageIsMade) {
  const testsupport::ScratchDir dir;
  const fs::path home = dir / "home";
  fs::create_directories(home);
  std::ofstream(home / ".gitconfig") << "[user]\n\tname = Grace Hopper\n\temail = grace@daybreak-intro.org\n";
  const std::string git = "Grace Hopper <grace@daybreak-intro.org>\n";
  using Env = std::map<std::string, std::optional<std::string>>;
  struct Case {
    const char* what;
    Env env;
    bool gitIdentity;
    std::string maintainer;   // empty: none is found
  };
  const Case cases[] = {
      {"DEBFULLNAME and DEBEMAIL", {{"DEBFULLNAME", "Ada Lovelace"}, {"DEBEMAIL", "ada@daybreak-intro.org"}}, true,
       "Ada Lovelace <ada@daybreak-intro.org>\n"},
      {"a name in DEBEMAIL", {{"DEBEMAIL", "Ada Lovelace <ada@daybreak-intro.org>"}}, false,
       "Ada Lovelace <ada@daybreak-intro.org>\n"},
      {"NAME and EMAIL", {{"NAME", "Ada Lovelace"}, {"EMAIL", "ada@daybreak-intro.org"}}, false,
       "Ada Lovelace <ada@daybreak-intro.org>\n"},
      {"git's identity", {}, true, git},
      {"a placeholder's domain", {{"DEBFULLNAME", "Ada"}, {"DEBEMAIL", "ada@users.noreply.seed.example"}}, true, git},
      {"example.org", {{"DEBFULLNAME", "Ada"}, {"DEBEMAIL", "ada@example.org"}}, true, git},
      {"a host that is no domain", {{"DEBFULLNAME", "Ada"}, {"DEBEMAIL", "ada@localhost"}}, true, git},
      {"root", {{"DEBFULLNAME", "root"}, {"DEBEMAIL", "root@daybreak-intro.org"}}, true, git},
      {"a name that would end the field", {{"DEBFULLNAME", "Ada\nDepends: evil"}, {"DEBEMAIL", "ada@daybreak-intro.org"}},
       true, git},
      {"no one", {}, false, ""},
      {"only a placeholder", {{"DEBFULLNAME", "Ada"}, {"DEBEMAIL", "ada@packager.invalid"}}, false, ""},
  };
  for (const Case& c : cases) {
    Env env = {{"HOME", (c.gitIdentity ? home : dir).string()}, {"XDG_CONFIG_HOME", std::nullopt},
               {"DEBFULLNAME", std::nullopt}, {"DEBEMAIL", std::nullopt}, {"NAME", std::nullopt}, {"EMAIL", std::nullopt}};
    for (const auto& [name, value] : c.env) env[name] = value;
    const Result r = RunProgram({.argv = {"sh", SOURCE_DIR "/packaging/maintainer.sh", dir.string()}, .env = env});
    EXPECT_EQ(r.out, c.maintainer) << c.what;
    EXPECT_EQ(r.code, c.maintainer.empty() ? 1 : 0) << c.what;
    if (c.maintainer.empty()) {
      EXPECT_NE(r.err.find("set DEBFULLNAME and DEBEMAIL"), std::string::npos) << c.what;
    }
  }

  // cpack itself stops, and says what to set.
  const Result pack = RunProgram({.argv = {CPACK, "--config", BUILD_DIR "/CPackConfig.cmake", "-B", (dir / "out").string()},
                                  .env = {{"HOME", dir.string()}, {"XDG_CONFIG_HOME", std::nullopt},
                                          {"DEBFULLNAME", std::nullopt}, {"DEBEMAIL", std::nullopt},
                                          {"NAME", std::nullopt}, {"EMAIL", std::nullopt}}});
  EXPECT_NE(pack.code, 0);
  EXPECT_NE((pack.out + pack.err).find("The package needs a maintainer"), std::string::npos) << pack.out << pack.err;
  EXPECT_FALSE(fs::exists(dir / "out" / ("daybreak_" VERSION "_amd64.deb")));
}

// What a packager gives goes into the metainfo as AppStream reads it; an
// address that is no https one, or at a placeholder's domain, stops the
// configure, as does an id's domain that is not one.
TEST(Package, ThePackagersAddressesAndDomainMakeTheMetainfo) {
  const testsupport::ScratchDir dir;
  const auto make = [&](std::vector<std::string> given) {
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    std::vector<std::string> argv = {CMAKE, "-DPACKAGING_OUT=" + (dir / "out").string(), "-DPROJECT_VERSION=" VERSION};
    argv.insert(argv.end(), given.begin(), given.end());
    argv.insert(argv.end(), {"-P", SOURCE_DIR "/packaging/metainfo.cmake"});
    return RunProgram({.argv = argv});
  };
  const Result made = make({"-DINTRO_ID_DOMAIN=io.github.ada", "-DINTRO_HOMEPAGE=https://ada.github.io/daybreak/?a=1&b=2",
                            "-DINTRO_BUG_TRACKER=https://github.com/ada/daybreak/issues",
                            "-DINTRO_SCREENSHOT=https://ada.github.io/daybreak/show.png"});
  ASSERT_EQ(made.code, 0) << made.err;
  const std::string metainfo = testsupport::ReadText(dir / "out/io.github.ada.daybreak.metainfo.xml");
  for (const char* part : {"<id>io.github.ada.daybreak</id>", "<developer id=\"io.github.ada\">",
                           "<url type=\"homepage\">https://ada.github.io/daybreak/?a=1&amp;b=2</url>",
                           "<url type=\"bugtracker\">https://github.com/ada/daybreak/issues</url>",
                           "<image>https://ada.github.io/daybreak/show.png</image>",
                           "<launchable type=\"desktop-id\">io.github.ada.daybreak.desktop</launchable>"})
    EXPECT_NE(metainfo.find(part), std::string::npos) << part;
  EXPECT_NE(testsupport::ReadText(dir / "out/io.github.ada.daybreak.desktop").find("\nIcon=io.github.ada.daybreak\n"),
            std::string::npos);
  const Result valid = RunProgram({.argv = {"appstreamcli", "validate", "--pedantic", "--no-net",
                                            (dir / "out/io.github.ada.daybreak.metainfo.xml").string(),
                                            (dir / "out/io.github.ada.modplay.metainfo.xml").string()}});
  EXPECT_EQ(valid.code, 0) << valid.out;
  EXPECT_EQ(testsupport::AppStreamFindings(valid.out), "") << valid.out;

  const std::pair<const char*, const char*> refused[] = {
      {"-DINTRO_HOMEPAGE=https://www.example.org/", "www.example.org is a placeholder's domain"},
      {"-DINTRO_SCREENSHOT=https://daybreak.test/show.png", "daybreak.test is a placeholder's domain"},
      {"-DINTRO_BUG_TRACKER=http://github.com/ada/daybreak/issues", "is not an"},
      {"-DINTRO_HOMEPAGE=https://ada.github.io/\"><x", "is not an"},
      {"-DINTRO_ID_DOMAIN=org.example", "is no domain of a packager's"},
      {"-DINTRO_ID_DOMAIN=Org.Ada", "is no domain of a packager's"},
  };
  for (const auto& [given, why] : refused) {
    const Result r = make({given});
    EXPECT_NE(r.code, 0) << given;
    EXPECT_NE(r.err.find(why), std::string::npos) << given << ": " << r.err;
  }
}
