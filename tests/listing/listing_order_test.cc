#include "listing/listing_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

TEST(OrderKey, JoinsHoursAndMinutesIntoANumber) {
  struct Case {
    std::string line;
    std::int32_t key;
  } cases[] = {
      {" ANNE      SOMEWHERE  Y    2   14:23", 1423},
      {" BEN 09:05", 905},
      {" CID  9:05", 905},  // a blank before the hour
      {"23:59", 2359},
      {"00:05", 5},
      {"00:00", 0},
      {" DEE NOTIME", 0},  // letters only
      {"", 0},
      {"7", 77},  // one character is both hours and minutes
      {"12", 1212},
      {"2:3", 2},      // hours "2:", minutes ":3": the number stops at the colon
      {"x 9: 5", 95},  // blanks trimmed from each half
      {"-1:00", -100},
      {"2.:50", 2},  // 2.50, halfway: to the even neighbour
      {"3.:50", 4},  // 3.50: to the even neighbour
      {"2.:51", 3},
      {"2.:49", 2},
      {"AB:12", 0},
      // An exponent, E or D, in the four characters.
      {"1E:99", 2147483647},  // 1E99, held within the 32-bit range
      {"-1:E9", -1000000000},
      {"-9:E9", -2147483647 - 1},
      {"5.:E1", 50},
      {"1D:-3", 0},   // 0.001
      {"25:E-", 25},  // an exponent without digits is not one
      {".5:E1", 5},
      {"7.:5D", 8},  // 7.5: to the even neighbour
      {"-2.5", -2},  // -2.5: to the even neighbour
      {"-3.5", -4},
  };
  for (const Case& c : cases) EXPECT_EQ(order_key(c.line), c.key) << "'" << c.line << "'";
}

/// A listing line as written to hgbwout.dat for a caller with this name and
/// last-call time; its trimmed form ends with the time.
std::string listing_line(const std::string& name, const std::string& time) {
  return " " + name + std::string(26 - name.size(), ' ') + " " + "SOMEWHERE" + std::string(22, ' ') + "N" + "    " +
         "1 " + "  " + time + "   ";
}

std::string trimmed(const std::string& name, const std::string& time) {
  return " " + name + std::string(26 - name.size(), ' ') + " " + "SOMEWHERE" + std::string(22, ' ') + "N" + "    " +
         "1 " + "  " + time;
}

class ListingOrderTest : public ::testing::Test {
 protected:
  /// Writes a listing file of one line per time, named LINE 1, LINE 2, ...
  void write_listing(const std::vector<std::string>& times) {
    std::string bytes;
    for (std::size_t i = 0; i < times.size(); ++i)
      bytes += listing_line("LINE " + std::to_string(i + 1), times[i]) + "\r\n";
    dir.write_file("hgbwout.dat", bytes);
  }

  /// The trimmed lines of the given listing positions (from 1), in that order.
  std::vector<std::string> lines(const std::vector<std::string>& times, const std::vector<int>& order) {
    std::vector<std::string> result;
    for (int position : order) result.push_back(trimmed("LINE " + std::to_string(position), times[position - 1]));
    return result;
  }

  void expect_order(const OrderedListing& listing, const std::vector<std::string>& expected) {
    std::string sorted_file;
    for (std::size_t i = 0; i < 50; ++i) {
      if (i < expected.size()) {
        EXPECT_EQ(listing[i], expected[i]) << "row " << i + 1;
        sorted_file += expected[i] + "\r\n";
      } else {
        EXPECT_EQ(listing[i], "") << "row " << i + 1;
      }
    }
    EXPECT_EQ(dir.read_file("hgbwsort.dat"), sorted_file);
  }

  TempDir dir;
};

TEST_F(ListingOrderTest, LatestCallFirstWithTiesAsTheExchangesLeaveThem) {
  struct Case {
    std::vector<std::string> times;
    std::vector<int> order;
  } cases[] = {
      {{"14:30", "09:05", "14:30", "00:00", "23:59"}, {5, 3, 1, 2, 4}},
      {{"08:00", "09:00", "09:00"}, {2, 3, 1}},
      {{"09:00", "09:00", "09:00"}, {1, 2, 3}},
      {{"00:05", "23:59"}, {2, 1}},              // by the clock of the same day
      {{"NO:NE", "00:01", "12:00"}, {3, 2, 1}},  // no number: key 0, after every positive key
      {{"12:00"}, {1}},
  };
  for (const Case& c : cases) {
    std::remove("hgbwsort.dat");  // each run starts without its work files
    write_listing(c.times);
    OrderedListing listing = order_listing(system_file_system());
    expect_order(listing, lines(c.times, c.order));
  }
}

TEST_F(ListingOrderTest, TheOrderedLinesLoseTheirTrailingBlanks) {
  write_listing({"14:23"});
  OrderedListing listing = order_listing(system_file_system());
  EXPECT_EQ(listing[0].size(), 73u);
  EXPECT_EQ(listing[0], " LINE 1" + std::string(20, ' ') + " SOMEWHERE" + std::string(22, ' ') + "N    1   14:23");
}

TEST_F(ListingOrderTest, AnEmptyListingGivesAnEmptySortFileAndEmptyRows) {
  dir.write_file("hgbwout.dat", "");
  OrderedListing listing = order_listing(system_file_system());
  EXPECT_TRUE(dir.exists("hgbwsort.dat"));
  expect_order(listing, {});
}

TEST_F(ListingOrderTest, FiftyLinesAreAllOrderedAndLoaded) {
  std::vector<std::string> times;
  std::vector<int> order;
  // Listing position i gets minute i: the last position is the latest call.
  for (int i = 1; i <= 50; ++i) times.push_back("10:" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  for (int i = 50; i >= 1; --i) order.push_back(i);
  write_listing(times);
  OrderedListing listing = order_listing(system_file_system());
  expect_order(listing, lines(times, order));
}

TEST_F(ListingOrderTest, AMissingListingFileIsARunError) {
  EXPECT_THROW(order_listing(system_file_system()), RunError);
}

}  // namespace
}  // namespace hgbell
