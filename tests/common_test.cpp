// common_test.cpp - the S-line and routing-line parsers, from tables of lines.
#include "common/message_header.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using common::MessageHeader;
using common::RouteInfo;

// Checks the parsers for S lines and routing lines, mostly from tables in which each row becomes a
// test named after it. A HeaderLine row parses one line into a fresh record, while a RouteLine row
// feeds its lines in turn to one record, so it also shows what carries over. Separate tests cover
// a header record used again and the search for the routing marker.
struct HeaderCase {
  const char* name;
  std::string line;
  // The parser changes its argument in place. An S line comes back in capitals, while a line that
  // is not parsed keeps its lower case.
  std::string converted;  // the line after the call
  // '\0' stands for a line that was not parsed, as the type of a fresh record stays untouched.
  char type;
  std::string to, at, from, bid;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderLine : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLine, FillsAFreshRecord) {
  const HeaderCase& c = GetParam();
  // A copy, because the parser writes to the line and the parameter is const.
  std::string line = c.line;
  MessageHeader header;
  common::parse_header_line(line, header);
  EXPECT_EQ(line, c.converted);
  EXPECT_EQ(header.type, c.type);
  EXPECT_EQ(header.to.view(), c.to);
  EXPECT_EQ(header.at.view(), c.at);
  EXPECT_EQ(header.from.view(), c.from);
  EXPECT_EQ(header.bid.view(), c.bid);
}

// Bytes expected to stay in the line but to be left out of the fields. As a separate string it
// also keeps the "b" that follows in the table from being read as part of the last hex escape.
const std::string high = "\xE9\x80\xFF";

// The expected cuts are 6 characters for to and from, 40 for at and 12 for bid, so 45 letters
// after the @ leave 40. The second character is the type whatever it is: in "S<X <Y" the first <
// is the type, X the addressee and Y the sender. Spaces are dropped, which joins "F6 ABC" into
// F6ABC, and a repeated marker starts its field afresh. "\x01" and "C" are separate literals
// because C is a hex digit and would extend the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderLine,
    testing::Values(
        HeaderCase{"Full", "SP F6ABC @F6XYZ.FRA.EU <F1DEF $12345_F6XYZ\n",
                   "SP F6ABC @F6XYZ.FRA.EU <F1DEF $12345_F6XYZ\n", 'P', "F6ABC", "F6XYZ.FRA.EU",
                   "F1DEF", "12345_F6XYZ"},
        HeaderCase{"LowerCaseIsConverted", "sp f6abc @f6xyz <f1def $b1\n",
                   "SP F6ABC @F6XYZ <F1DEF $B1\n", 'P', "F6ABC", "F6XYZ", "F1DEF", "B1"},
        HeaderCase{"HighBytesUnchangedAndSkipped", "sb a" + high + "b @x" + high + "y\n",
                   "SB A" + high + "B @X" + high + "Y\n", 'B', "AB", "XY", "", ""},
        HeaderCase{"ThreeCharactersSetOnlyType", "SB\n", "SB\n", 'B', "", "", "", ""},
        HeaderCase{"TwoCharactersNotParsed", "sb", "sb", '\0', "", "", "", ""},
        HeaderCase{"TwoWithLineEndNotParsed", "s\n", "s\n", '\0', "", "", "", ""},
        HeaderCase{"NotAnSLine", "xp f6abc @bbs <me\n", "xp f6abc @bbs <me\n", '\0', "", "", "",
                   ""},
        HeaderCase{"LeadingSpaceIsNotAnSLine", " SP A\n", " SP A\n", '\0', "", "", "", ""},
        HeaderCase{"TwoWordAddresseeRunTogether", "SP F6 ABC @BBS\n", "SP F6 ABC @BBS\n", 'P',
                   "F6ABC", "BBS", "", ""},
        HeaderCase{"AddresseeCutAtSix", "SP F6ABC-12 @BBS\n", "SP F6ABC-12 @BBS\n", 'P',
                   "F6ABC-", "BBS", "", ""},
        HeaderCase{"NoMarkersLeaveFieldsEmpty", "SP F6ABC\n", "SP F6ABC\n", 'P', "F6ABC", "", "",
                   ""},
        HeaderCase{"SecondAtWins", "SP A @ONE @TWO <ME\n", "SP A @ONE @TWO <ME\n", 'P', "A",
                   "TWO", "ME", ""},
        HeaderCase{"MarkersInsideAWord", "SPTO@AT<FROM$BID\n", "SPTO@AT<FROM$BID\n", 'P', "TO",
                   "AT", "FROM", "BID"},
        HeaderCase{"ColonAndHyphenStored", "SP A:B @X:Y <C-D $E:F\n", "SP A:B @X:Y <C-D $E:F\n",
                   'P', "A:B", "X:Y", "C-D", "E:F"},
        HeaderCase{"TypeIsAnyCharacter", "S@A\n", "S@A\n", '@', "A", "", "", ""},
        HeaderCase{"TypeMarkerIsNotScanned", "S<X <Y\n", "S<X <Y\n", '<', "X", "", "Y", ""},
        HeaderCase{"CutsAtEachLength",
                   "SP ABCDEFGH @" + std::string(45, 'a') + " <CDEFGHIJ $" + std::string(15, 'b'),
                   "SP ABCDEFGH @" + std::string(45, 'A') + " <CDEFGHIJ $" + std::string(15, 'B'),
                   'P', "ABCDEF", std::string(40, 'A'), "CDEFGH", std::string(12, 'B')},
        HeaderCase{"ControlCharactersSkipped", "SP A\tB\x01" "C\x7F @X\r\n",
                   "SP A\tB\x01" "C\x7F @X\r\n", 'P', "ABC\x7F", "X", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One record goes through four lines, so each group of checks depends on the lines before it.
TEST(HeaderLine, FieldsPersistBetweenCalls) {
  MessageHeader header;
  std::string first = "SP ABCDEF @ONE <FROM1 $BID1\n";
  common::parse_header_line(first, header);

  // No addressee character: `to` keeps its value; markers clear only their own field.
  std::string second = "SB @TWO\n";
  common::parse_header_line(second, header);
  EXPECT_EQ(header.type, 'B');
  EXPECT_EQ(header.to.view(), "ABCDEF");
  EXPECT_EQ(header.at.view(), "TWO");
  EXPECT_EQ(header.from.view(), "FROM1");
  EXPECT_EQ(header.bid.view(), "BID1");

  // A shorter addressee replaces the old one whole.
  std::string third = "SP XY <\n";
  // The bare < empties from: a marker clears its field even when nothing follows.
  common::parse_header_line(third, header);
  EXPECT_EQ(header.to.view(), "XY");
  EXPECT_EQ(header.from.view(), "");

  // A line that is not an S line changes nothing.
  std::string other = "Hello @THERE\n";
  common::parse_header_line(other, header);
  // P is left from the third line and TWO from the second.
  EXPECT_EQ(header.type, 'P');
  EXPECT_EQ(header.at.view(), "TWO");
}

struct RouteStep {
  std::string line;  // from its "R:" on
  // The length of the address in the record after the call, whether new or kept: "R:nothing $ID3"
  // gives 6 because SECOND is still there.
  int result;
  std::string bbs, bid;
};

struct RouteCase {
  const char* name;
  // The order matters, since a field without a marker on the next line keeps its value.
  std::vector<RouteStep> steps;  // parsed one after another into one record
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class RouteLine : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteLine, FillsOneRecordLineAfterLine) {
  // Declared outside the loop so that it carries over from step to step.
  RouteInfo route;
  for (const RouteStep& step : GetParam().steps) {
    // Adds the line to a failure message, as the steps of a case share the same checks.
    SCOPED_TRACE(step.line);
    EXPECT_EQ(common::parse_route_line(step.line, route), step.result);
    EXPECT_EQ(route.bbs.view(), step.bbs);
    EXPECT_EQ(route.bid.view(), step.bid);
  }
}

// The rules differ from those for S lines. Case is kept, a space ends the field, and colons are
// dropped, so "@A:B:C" gives ABC with a result of 3. A tab is skipped without ending the field,
// which makes "ABC\tDEF" six characters long. The < is an ordinary character here. The cuts are
// again 40 and 12: 41 Z's leave 40, and 13 b's leave 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteLine,
    testing::Values(
        RouteCase{"ColonFormsAndOtherTextDropped",
                  {{"R:261231/0245Z 12345@:F6XYZ.FRA.EU $:B12 [Paris]\n", 12, "F6XYZ.FRA.EU",
                    "B12"}}},
        RouteCase{"PlainMarkers", {{"R:261231/0245Z @F6XYZ.FRA.EU $B12\n", 12, "F6XYZ.FRA.EU", "B12"}}},
        RouteCase{"CaseKept", {{"R:x @f6xyz.fra\n", 9, "f6xyz.fra", ""}}},
        RouteCase{"SpaceEndsFieldTabDoesNot",
                  {{"R:@ABC DEF\n", 3, "ABC", ""}, {"R:@ABC\tDEF\n", 6, "ABCDEF", ""}}},
        RouteCase{"ColonInsideAddressNotStored", {{"R:@A:B:C\n", 3, "ABC", ""}}},
        RouteCase{"NoAtKeepsPreviousAddress",
                  {{"R:no marker here\n", 0, "", ""},
                   {"R:@FIRST $ID1\n", 5, "FIRST", "ID1"},
                   {"R:@SECOND\n", 6, "SECOND", "ID1"},
                   {"R:nothing $ID3\n", 6, "SECOND", "ID3"}}},
        RouteCase{"SecondAtOnALineWins", {{"R:@ONE @TWO\n", 3, "TWO", ""}}},
        RouteCase{"EmptyAtClears", {{"R:@LONG\n", 4, "LONG", ""}, {"R:@ x\n", 0, "", ""}}},
        RouteCase{"AddressCutAt40BidAt12",
                  {{"R:@" + std::string(41, 'Z') + " $" + std::string(13, 'b') + "\n", 40,
                    std::string(40, 'Z'), std::string(12, 'b')}}},
        RouteCase{"HighBytesAndControlsSkipped",
                  {{"R:@A\xE9" "B\x01" "C\x7F\r\n", 4, "ABC\x7F", ""}}},
        RouteCase{"LessThanHasNoMeaning", {{"R:<X @Y<Z\n", 3, "Y<Z", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is the index of the R, so "THE DOCTOR: hello" gives 9, the last letter of DOCTOR. The
// colon must follow at once: "R;:" and an R at the very end give npos.
TEST(RouteMarker, FoundAnywhereCapitalOnly) {
  EXPECT_EQ(common::find_route_marker("R:1 @A"), 0u);
  EXPECT_EQ(common::find_route_marker("THE DOCTOR: hello"), 9u);
  EXPECT_EQ(common::find_route_marker("r: lower"), std::string_view::npos);
  EXPECT_EQ(common::find_route_marker("R;:"), std::string_view::npos);
  EXPECT_EQ(common::find_route_marker("R"), std::string_view::npos);
}

}  // namespace
