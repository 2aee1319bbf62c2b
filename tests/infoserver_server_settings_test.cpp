// infoserver_server_settings_test.cpp - the info server's command line, from a table of
// argument lists.
#include "infoserver/server_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ArgumentCase {
  const char* name;
  // Views only: the characters must outlive the test run, as literals and the namespace-scope
  // strings below do.
  std::vector<std::string_view> args;
  std::string message_file, host_dir, mycall;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, SetTheirSettings) {
  infoserver::ServerSettings settings;
  // Arguments go by position: message file, host directory, callsign. Those not given leave their
  // fields empty, as the "None" and "OnlyMessage" rows expect.
  infoserver::take_arguments(GetParam().args, settings);
  EXPECT_EQ(settings.message_file.view(), GetParam().message_file);
  EXPECT_EQ(settings.host_dir.view(), GetParam().host_dir);
  EXPECT_EQ(settings.mycall.view(), GetParam().mycall);
  // The command line never touches the settings of the configuration file alone.
  EXPECT_EQ(settings.path_dir.view(), "");
  EXPECT_EQ(settings.mail_name.view(), "MAIL.IN");
  EXPECT_EQ(settings.file_stem.view(), "INFO");
}

// Two characters past the 128 that a path field keeps, and a different letter for each path, so a
// mix-up of the two would show.
const std::string long_a(130, 'a');
const std::string long_b(130, 'b');

// The callsign is cut by bytes and upper-cased in ASCII only: "f6zz\xe9x-9" keeps its first six
// bytes, f6zz, \xe9 and x, and becomes "F6ZZ\xe9X". Paths keep their letter case and separators as
// given.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    testing::Values(
        ArgumentCase{"None", {}, "", "", ""},
        ArgumentCase{"OnlyMessage", {"msg.txt"}, "msg.txt", "", ""},
        ArgumentCase{"AllThreeHostDirUnchanged",
                     {"Msg\\x.txt", "/var/bbs/", "f6zzz"}, "Msg\\x.txt", "/var/bbs/", "F6ZZZ"},
        ArgumentCase{"NoSeparatorAdded", {"m", "/var/bbs", "F6ZZZ"}, "m", "/var/bbs", "F6ZZZ"},
        ArgumentCase{"CallsignCutAtSixHighBytesKept",
                     {"m", "d/", "f6zz\xe9x-9"}, "m", "d/", "F6ZZ\xe9X"},
        ArgumentCase{"PathsCutAt128", {long_a, long_b, "x"}, std::string(128, 'a'),
                     std::string(128, 'b'), "X"},
        ArgumentCase{"ExtraArgumentsIgnored", {"m", "d/", "c", "extra", "more"}, "m", "d/", "C"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
