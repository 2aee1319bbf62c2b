// infoserver_read_request_test.cpp - which messages tamberix takes for a request, and what
// it reads from them, in memory.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "infoserver/request.h"
#include "platform/byte_stream.h"
#include "platform/text_file.h"

namespace {

struct MessageCase {
  const char* name;
  std::string bytes;     // the message file's contents
  bool accepted;
  std::string subject;   // as read, upper-cased (accepted messages only)
  std::string from;
  std::string home_bbs;  // the last address of the routing block
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class ReadRequest : public testing::TestWithParam<MessageCase> {};

TEST_P(ReadRequest, TakesRequestsToThisStationOnly) {
  platform::ByteInput input = platform::ByteInput::memory(GetParam().bytes);
  platform::TextReader message(input);
  infoserver::InfoRequest request;
  request.settings.mycall.assign("F6ZZZ");
  ASSERT_EQ(infoserver::read_request(message, request), GetParam().accepted);
  if (!GetParam().accepted) return;
  EXPECT_EQ(request.subject.view(), GetParam().subject);
  EXPECT_EQ(request.header.from.view(), GetParam().from);
  EXPECT_EQ(request.route.bbs.view(), GetParam().home_bbs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRequest,
    testing::Values(
        MessageCase{"RequestWithRoutingBlock",
                    "sp f6zzz @ f6zzz.fra.eu < f1abc $ 1_F1ABC\r\n/info 1 2\r\n"
                    "R:231221/0300Z @:NEAR.FRA.EU\r\nR:231221/0100Z @:HOME.FRA.EU\r\n"
                    "\r\nR:231221/0000Z @:BODY.X\r\n",
                    true, "/INFO 1 2\n", "F1ABC", "HOME.FRA.EU"},
        // The block ends at the first line without "R:"; a Ctrl-Z ends the text.
        MessageCase{"CtrlZEndsTheRoutingBlock",
                    "SP F6ZZZ < F1ABC\n/INFO 3\nR:1 @:ONE.A\n\x1AR:2 @:TWO.B\n", true,
                    "/INFO 3\n", "F1ABC", "ONE.A"},
        MessageCase{"SubjectReadTo79Characters",
                    "SP F6ZZZ < F1ABC\n/INFO " + std::string(80, '1') + "\n", true,
                    "/INFO " + std::string(73, '1'), "F1ABC", ""},
        MessageCase{"OtherStation", "SP F6YYY < F1ABC\n/INFO 1\n", false, "", "", ""},
        MessageCase{"NoInfoKeyword", "SP F6ZZZ < F1ABC\nHello /INFO 1\n", false, "", "", ""},
        MessageCase{"HeaderLineOnly", "SP F6ZZZ < F1ABC\n", false, "", "", ""},
        MessageCase{"Empty", "", false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
