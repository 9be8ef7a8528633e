/*
 * Checks list_result's text forms. Each ListShape, given groups of field strings, must produce its
 * exact layout of brackets and spaces, including what an empty list yields. Each number must come
 * out in three forms, each using the given decimal separator.
 */
#include "programs/modterr/list_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorven {
namespace {

using Groups = std::vector<std::vector<std::string>>;

TEST(ListResult, EachShapeHasItsOwnBlanks) {
  const Groups two{{"1", "2", "3"}, {"4", "5", "6"}};
  struct Case {
    ListShape shape;
    Groups groups;
    const char* text;
  };
  const Case cases[] = {
      {list_shapes::kHull, two, "((1 2 3)(4 5 6))"},
      {list_shapes::kHull, {}, ""},
      {list_shapes::kPlain, {{"0", "0", "0"}}, "(0 0 0)"},
      {list_shapes::kSpaced, {{"0", "0", "0"}}, "( 0 0 0 )"},
      {list_shapes::kSection, two, "(( 1 2 3 )( 4 5 6 ) )"},
      {list_shapes::kSection, {}, "( )"},
      {list_shapes::kEdge, {{"0", "0", "0", "0"}}, "( 0 0 0 0)"},
      {list_shapes::kContour, two, "( 1 2 3  4 5 6 )"},
      {list_shapes::kContour, {}, ""},
      {list_shapes::kPieces, {{"a"}, {"b"}, {"c"}}, "( a  b  c )"},
      {list_shapes::kPieces, {}, "()"},
  };
  // Empty groups differ by shape: kHull and kContour give the empty text, kSection gives "( )" and
  // kPieces gives "()".
  for (const Case& c : cases) EXPECT_EQ(ListResult(c.shape, c.groups), c.text);
}

TEST(ListResult, NumbersTakeTheLocaleSeparatorInEveryForm) {
  struct Case {
    double value;
    char separator;
    const char* defaultForm;
    const char* fixedForm;
    const char* printForm;
  };
  // The print form leads with a space where a minus sign would stand and drops a lone leading
  // zero: 0.5 with ',' gives " ,5 ", and -0.25 gives "-.25 ". The fixed form always keeps eight
  // decimals, while the default form turns 1e30 into "1E+30".
  const Case cases[] = {
      {10.5, '.', "10.5", "10.50000000", " 10.5 "},
      {10.5, ',', "10,5", "10,50000000", " 10,5 "},
      {-0.25, '.', "-0.25", "-0.25000000", "-.25 "},
      {0.5, ',', "0,5", "0,50000000", " ,5 "},
      {1e30, '.', "1E+30", "1000000000000000000000000000000.00000000", " 1E+30 "},
      {-5, '.', "-5", "-5.00000000", "-5 "},
      {0, '.', "0", "0.00000000", " 0 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultNumber(c.value, c.separator), c.defaultForm);
    EXPECT_EQ(FixedNumber(c.value, c.separator), c.fixedForm);
    EXPECT_EQ(PrintForm(c.value, c.separator), c.printForm);
  }
}

}  // namespace
}  // namespace qorven
