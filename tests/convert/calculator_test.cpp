/*
 * Checks the calculator through its text interface: a UTF-16 expression goes in, and result text
 * is expected only when the call answers 1. Each table row gets its own calculator, while the
 * long-text test reuses one object across refusals and successes. The percent text takes no
 * expression of its own, so it is asked for right after a successful calculation on the same
 * object.
 */
#include "convert/calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string Narrow(const u16* s) {
  std::string r;
  for (; *s; ++s) r.push_back(static_cast<char>(*s));
  return r;
}

struct t_calcRow {
  const char* expr;
  bool ok;
  const char* value;    // when ok
  const char* percent;  // nullptr: no percent form
};

TEST(CalculatorTest, Expressions) {
  // Powers group from the left, so 2^3^2 is 8^2 = 64, and a leading minus binds before the power,
  // so -2^2 is 4. Variance divides by the number of values: for 1 and 3 the mean is 2 and (1+1)/2
  // = 1.
  const t_calcRow rows[] = {
      {"1+2*3", true, "7", nullptr},
      {"2^3^2", true, "64", nullptr},
      {"-2^2", true, "4", nullptr},
      {"10 mod 4", false, "", nullptr},
      {"10mod4", true, "2", nullptr},
      {"1/4", true, "0.25", "25.00%"},
      {"5/2", true, "2.5", nullptr},
      {"3!", true, "6", nullptr},
      {"170!", false, "", nullptr},
      {"2.5!", false, "", nullptr},
      {"max(1,5,3)", true, "5", nullptr},
      {"avg(1,2)", true, "1.5", nullptr},
      {"min()", false, "", nullptr},
      {"var(1,3)", true, "1", nullptr},
      {"stdev(2,4,4,4,5,5,7,9)", true, "2", nullptr},
      {"sin(pi)", true, "0", nullptr},
      {"tan(pi/2)", false, "", nullptr},  // not a finite value: no candidate from an empty text
      {"1+2=", true, "3", nullptr},
      {"1=2", false, "", nullptr},
      {"1/0", false, "", nullptr},
      {"5mod0", false, "", nullptr},
      {"42", false, "", nullptr},
      {"(1+2", false, "", nullptr},
      {"1+2)", false, "", nullptr},
      {")(1", false, "", nullptr},
      {"(1,2)", false, "", nullptr},
      {"log100", true, "2", nullptr},
      {"ln0", false, "", nullptr},
      {"sqrt(0-4)", false, "", nullptr},
      {"arcsin2", false, "", nullptr},
      {"exp1000", false, "", nullptr},
      {"10^400", false, "", nullptr},
      {"(2+3)*4", true, "20", nullptr},
      {".5*2", true, "1", nullptr},
      {"1+", false, "", nullptr},
      {"2*-3", true, "-6", nullptr},
      {"1 + 2", false, "", nullptr},
      {"1+x", false, "", nullptr},
  };
  for (const t_calcRow& r : rows) {
    SCOPED_TRACE(r.expr);
    t_calculator calc;
    // The marker 'k' makes a write visible: a refused expression must leave it in place, which an
    // empty buffer could not show.
    u16 out[64] = {u'k', 0};
    const std::u16string e = Widen(r.expr);
    const int got = calc.calcSzResult(e.c_str(), out, 64);
    EXPECT_EQ(got, r.ok ? 1 : 0);
    if (r.ok) {
      EXPECT_EQ(Narrow(out), r.value);
      u16 pct[32] = {};
      EXPECT_EQ(calc.getSzPercent(pct, 32), r.percent ? 1 : 0);
      if (r.percent) {
        EXPECT_EQ(Narrow(pct), r.percent);
      }
    } else {
      EXPECT_EQ(Narrow(out), "k");  // unchanged
    }
  }
}

TEST(CalculatorTest, LongAndHostileText) {
  t_calculator calc;
  u16 out[64] = {};
  // More tokens than the list holds: refused, never the value of a cut prefix.
  std::string sum = "1";
  for (int i = 0; i < 60; ++i) sum += "+1";
  EXPECT_EQ(calc.calcSzResult(Widen(sum).c_str(), out, 64), 0);
  std::string small = "1";
  // One leading number and 49 pairs of "+1" give 50 numbers and 49 signs, hence 99 tokens and the
  // value 50. The refused sum above has 121.
  for (int i = 0; i < 49; ++i) small += "+1";  // 99 tokens
  ASSERT_EQ(calc.calcSzResult(Widen(small).c_str(), out, 64), 1);
  EXPECT_EQ(Narrow(out), "50");
  // Deep nesting and a long number.
  EXPECT_EQ(calc.calcSzResult(Widen(std::string(5000, '(') + "1" + std::string(5000, ')')).c_str(), out, 64), 0);
  // 98 brackets and the three symbols of 1+1 make 101, just above the 99 tokens accepted before.
  EXPECT_EQ(calc.calcSzResult(Widen(std::string(49, '(') + "1+1" + std::string(49, ')')).c_str(), out, 64), 0);
  EXPECT_EQ(calc.calcSzResult(Widen(std::string(400, '9') + "*2").c_str(), out, 64), 0);
  ASSERT_EQ(calc.calcSzResult(Widen("0." + std::string(400, '5') + "*2").c_str(), out, 64), 1);
  EXPECT_EQ(Narrow(out), "1.111111111");
  // A value whose text does not fit the caller's room is refused, not cut.
  u16 tiny[3] = {u'k', 0, 0};
  // Three units leave room for two characters and the terminator, too few for the digits of 1/3.
  EXPECT_EQ(calc.calcSzResult(u"1/3", tiny, 3), 0);
  EXPECT_EQ(tiny[0], u'k');
  EXPECT_EQ(calc.calcSzResult(nullptr, out, 64), 0);
  EXPECT_EQ(calc.calcSzResult(u"", out, 64), 0);
}

TEST(CalculatorTest, RoundZero) {
  // The cut-off to zero lies between the two values tried: 1e-16 becomes exactly 0, 2e-15 stays as
  // it is.
  double v = 1e-16;
  roundZeroDouble(v);
  EXPECT_EQ(v, 0);
  v = 2e-15;
  roundZeroDouble(v);
  EXPECT_EQ(v, 2e-15);
}

}  // namespace
