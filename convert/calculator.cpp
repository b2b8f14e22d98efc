/*
 * Evaluates a typed arithmetic expression held in UTF-16 units and writes its value as text.
 * calcSzResult drives everything: lexicalExp turns the text into a token list, calcValue walks
 * that list recursively by operator level, and _tgcvt_s formats the final number. The object
 * carries state between these steps: the tokens, whether pi was typed, whether a division took
 * place, and the last value. getSzPercent reads what calcSzResult left behind, so it belongs after
 * it on the same object. Bad syntax and out-of-domain arguments travel up as false and end as an
 * answer of 0.
 */
#include "convert/calculator.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double c_fPi = 3.141592653589793;
constexpr double c_fTriHigh = 5440000000000000.0;
constexpr double c_fTriLow = -1.6e16;
constexpr double c_fZeroBand = 1e-15;
constexpr double c_fMaxFactorial = 150;
// Fraction digits past this many cannot change a double any more.
constexpr int c_nMaxFractionDigits = 20;

bool IsDigit(u16 c) { return c >= u'0' && c <= u'9'; }

// Widens ASCII text; false when it does not fit capacity with its terminator.
bool WidenAscii(const char* text, int len, u16* out, int capacity) {
  // Checked before the first write, so a refused text leaves out untouched.
  if (len < 0 || capacity < 1 || len > capacity - 1) return false;
  for (int i = 0; i < len; ++i) out[i] = static_cast<u16>(static_cast<unsigned char>(text[i]));
  out[len] = 0;
  return true;
}

}  // namespace

// The band is open at both ends; a negative zero also becomes plain 0, and a NaN passes through
// unchanged.
void roundZeroDouble(double& v) {
  if (v > -c_fZeroBand && v < c_fZeroBand) v = 0;
}

// Spelling, token kind and level stand in three parallel tables indexed by t_operatorType, so a
// new operator needs its entry at the same index in each. The list functions carry their '(' in
// the spelling.
const u16* const t_calculator::s_szOprs[c_nOpr] = {
    u"",     u"",     u"+",      u"-",    u"*",   u"/",      u"mod",    u"^",    u"log",
    u"ln",   u"sin",  u"cos",    u"tan",  u"arctan", u"sqrt", u"exp", u"arccos", u"arcsin",
    u"min(", u"max(", u"avg(",   u"var(", u"stdev(", u"!",    u"(",   u")",      u",",
};
const u32 t_calculator::s_items[c_nOpr] = {
    e_kindNone,     e_kindUnaryMinus, e_kindInfix,    e_kindInfix,    e_kindInfix,    e_kindInfix,
    e_kindInfix,    e_kindInfix,      e_kindFunction, e_kindFunction, e_kindFunction, e_kindFunction,
    e_kindFunction, e_kindFunction,   e_kindFunction, e_kindFunction, e_kindFunction, e_kindFunction,
    e_kindList,     e_kindList,       e_kindList,     e_kindList,     e_kindList,     e_kindFactorial,
    e_kindOpen,     e_kindClose,      e_kindComma,
};
// A higher level binds tighter. In 2+3*4 the right side of '+' (10) goes on through '*' (20),
// giving 2+12 = 14. mod (18) sits between the two, so 7 mod 2*3 is 7 mod 6 = 1.
const u16 t_calculator::s_oprLevel[c_nOpr] = {
    0, 50, 10, 10, 20, 20, 18, 26, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 28, 1, 1, 0,
};

t_calculator::t_calculator() = default;

// Fills the token list from left to right. Anything that is neither number, table spelling nor pi
// refuses the whole text, a space included.
bool t_calculator::lexicalExp(const u16* expr) {
  m_nTokenCount = 0;
  if (!expr || !expr[0]) return false;
  int depth = 0;
  const u16* p = expr;
  while (*p) {
    // A '=' is accepted only as the very last character; elsewhere it matches nothing and the text
    // is refused.
    if (*p == u'=' && !p[1]) break;
    if (m_nTokenCount == c_nMaxTokens) return false;  // more than the list holds: never a cut expression
    t_token& t = m_aTokens[m_nTokenCount];
    if (IsDigit(*p) || *p == u'.') {
      double whole = 0;
      while (IsDigit(*p)) whole = whole * 10 + (*p++ - u'0');
      double fraction = 0;
      double scale = 1;
      if (*p == u'.') {
        ++p;
        int n = 0;
        for (; IsDigit(*p); ++p, ++n) {
          // Surplus digits are still stepped over, otherwise they would start a second number
          // token.
          if (n >= c_nMaxFractionDigits) continue;
          fraction = fraction * 10 + (*p - u'0');
          scale *= 10;
        }
      }
      t.kind = e_kindNumber;
      t.opr = e_oprNone;
      // The fraction is gathered as a whole number and divided once: 3.25 gives 3 + 25/100.
      t.value = whole + fraction / scale;
      ++m_nTokenCount;
      continue;
    }
    int match = -1;
    int matchLen = 0;
    // Starts past the two empty spellings, which would match any text with length 0 and never
    // advance p. The first match in table order wins.
    for (int i = e_oprAdd; i < c_nOpr; ++i) {
      const u16* s = s_szOprs[i];
      int n = 0;
      while (s[n] && p[n] == s[n]) ++n;
      if (!s[n]) {
        match = i;
        matchLen = n;
        break;
      }
    }
    if (match >= 0) {
      t.kind = s_items[match];
      t.opr = static_cast<t_operatorType>(match);
      t.value = 0;
      // A list token counts as an opening because its spelling already took the '(', while its ')'
      // arrives as a token of its own.
      if (t.kind == e_kindOpen || t.kind == e_kindList) ++depth;
      if (t.kind == e_kindClose) --depth;
      ++m_nTokenCount;
      p += matchLen;
      continue;
    }
    if (p[0] == u'p' && p[1] == u'i') {
      t.kind = e_kindNumber;
      t.opr = e_oprNone;
      t.value = c_fPi;
      // Set while reading, before any evaluation, so it affects every trigonometric call in the
      // expression, even one without pi in its argument.
      m_bPiUsed = true;
      ++m_nTokenCount;
      p += 2;
      continue;
    }
    return false;
  }
  // A lone number is no expression: "12" and "12=" both give one token and are refused.
  return depth == 0 && m_nTokenCount >= 2;
}

// Reads one operand and every operator binding tighter than context, the operator it is an operand
// of. endPos is the first token not consumed. Each recursive call starts at a later token, so the
// depth is bounded by the token count.
bool t_calculator::calcValue(int pos, t_operatorType context, double& value, int& endPos) {
  bool have = false;
  double v = 0;
  const u16 contextLevel = s_oprLevel[context];
  while (pos < m_nTokenCount) {
    const t_token& t = m_aTokens[pos];
    if (t.kind == e_kindNumber) {
      // Two operands in a row are refused; there is no implied multiplication, so "2pi" fails.
      if (have) return false;
      v = t.value;
      have = true;
      ++pos;
    } else if (t.kind == e_kindInfix) {
      if (!have) {
        // With no left operand yet, only '-' is accepted, as a sign. Its level of 50 makes it take
        // the bare operand: -2^2 is (-2)^2 = 4.
        if (t.opr != e_oprSub) return false;
        double operand;
        int end;
        if (!calcValue(pos + 1, e_oprNeg, operand, end)) return false;
        v = -operand;
        have = true;
        pos = end;
        continue;
      }
      // Stopping at an equal level groups to the left: 9-3-2 is 6-2 = 4, and 2^3^2 is 8^2 = 64.
      if (s_oprLevel[t.opr] <= contextLevel) break;
      double right;
      int end;
      if (!calcValue(pos + 1, t.opr, right, end)) return false;
      if (!calculateBi(t.opr, v, right, v)) return false;
      pos = end;
    } else if (t.kind == e_kindFunction) {
      if (have) return false;
      double arg;
      int end;
      // The function's level 30 is above every infix operator, so sin 2*3 is (sin 2)*3.
      if (!calcValue(pos + 1, t.opr, arg, end)) return false;
      if (!calculateUni(t.opr, arg, v)) return false;
      have = true;
      pos = end;
    } else if (t.kind == e_kindFactorial) {
      if (!have) return false;
      // Level 28 lies above '^' and below the functions: 2^3! is 2^6 = 64, while in sin 3! the
      // factorial is left for the result of sin 3.
      if (s_oprLevel[t.opr] < contextLevel) break;
      if (!factorialDouble(v, v)) return false;
      ++pos;
    } else if (t.kind == e_kindOpen) {
      if (have) return false;
      int end;
      if (!calcValue(pos + 1, e_oprOpen, v, end)) return false;
      // The inside must have ended at its own ')' (not at a ',' or the end).
      if (end <= pos + 1 || m_aTokens[end - 1].kind != e_kindClose) return false;
      have = true;
      pos = end;
    } else if (t.kind == e_kindList) {
      if (have) return false;
      int end;
      if (!calcMultOpr(pos, t.opr, v, end)) return false;
      have = true;
      pos = end;
    } else if (t.kind == e_kindClose) {
      // Only the call made for '(' consumes the ')'. Other contexts leave it for their caller, and
      // at top level it is unmatched and refused.
      if (context == e_oprOpen) {
        ++pos;
        break;
      }
      if (context == e_oprNone) return false;
      break;
    } else {  // ','
      break;
    }
  }
  // Reached without an operand by "3+", by "()" and by an empty list argument.
  if (!have) return false;
  value = v;
  endPos = pos;
  return true;
}

bool t_calculator::calculateUni(t_operatorType op, double x, double& r) const {
  double v;
  // Rounding noise is snapped to zero only when pi was typed: sin(pi) comes out near 1.2e-16 and
  // becomes 0, while a small result without pi stays as it is.
  bool cut = m_bPiUsed;
  switch (op) {
    case e_oprLog:
      if (x <= 0) return false;
      v = std::log10(x);
      cut = false;
      break;
    case e_oprLn:
      if (x <= 0) return false;
      v = std::log(x);
      cut = false;
      break;
    case e_oprSin:
      v = std::sin(x);
      break;
    case e_oprCos:
      v = std::cos(x);
      break;
    case e_oprTan:
      v = std::tan(x);
      // Always cut, since near a pole the double result is huge but finite: tan(pi/2) gives about
      // 1.6e16 and becomes infinity.
      cut = true;
      break;
    case e_oprArctan:
      v = std::atan(x);
      break;
    case e_oprSqrt:
      if (x < 0) return false;
      v = std::sqrt(x);
      cut = false;
      break;
    case e_oprExp:
      v = std::exp(x);
      if (!std::isfinite(v)) return false;
      cut = false;
      break;
    case e_oprArccos:
      if (x < -1 || x > 1) return false;
      v = std::acos(x);
      break;
    case e_oprArcsin:
      if (x < -1 || x > 1) return false;
      v = std::asin(x);
      break;
    default:
      return false;
  }
  r = cut ? cutTriValue(v) : v;
  return true;
}

bool t_calculator::calculateBi(t_operatorType op, double a, double b, double& r) {
  switch (op) {
    case e_oprAdd:
      r = a + b;
      return true;
    case e_oprSub:
      r = a - b;
      return true;
    case e_oprMul:
      r = a * b;
      return true;
    case e_oprDiv:
      if (b == 0) return false;
      r = a / b;
      // Any division in the expression marks it, not just the last operation; calcSzResult then
      // narrows this by the value.
      m_bPercent = true;
      return true;
    case e_oprMod:
      if (b == 0) return false;
      // The result takes the sign of the dividend: -7 mod 3 is -1.
      r = std::fmod(a, b);
      return true;
    case e_oprPow: {
      const double v = std::pow(a, b);
      // Refuses overflow, 0^-1 and a negative base with a fractional exponent.
      if (!std::isfinite(v)) return false;
      r = v;
      return true;
    }
    default:
      return false;
  }
}

// Reads arguments up to the list's own ')', with endPos just past it. The comma context has level
// 0, so each argument may be a full infix expression. More than capacity arguments fail rather
// than being dropped.
bool t_calculator::parseMultNum(int pos, double* values, int capacity, int& count, int& endPos) {
  count = 0;
  while (pos < m_nTokenCount) {
    double v;
    int end;
    if (!calcValue(pos, e_oprComma, v, end)) return false;
    if (count == capacity) return false;
    values[count++] = v;
    if (end >= m_nTokenCount) return false;
    const u32 kind = m_aTokens[end].kind;
    if (kind == e_kindClose) {
      endPos = end + 1;
      return true;
    }
    if (kind != e_kindComma) return false;
    pos = end + 1;
  }
  return false;
}

double t_calculator::calculateSum(const double* values, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += values[i];
  return s;
}

// Population variance, dividing by n: 1, 2, 3 have mean 2 and give 2/3. The caller guarantees n of
// at least 1.
double t_calculator::calculateVar(const double* values, int n) {
  const double mean = calculateSum(values, n) / n;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const double d = values[i] - mean;
    s += d * d;
  }
  return s / n;
}

bool t_calculator::calcMultOpr(int pos, t_operatorType op, double& r, int& endPos) {
  double values[c_nMaxListArgs];
  int n = 0;
  int end;
  // Parsing starts right after the list token, as there is no separate '(' to skip.
  if (!parseMultNum(pos + 1, values, c_nMaxListArgs, n, end) || n < 1) return false;
  double v = values[0];
  switch (op) {
    case e_oprMin:
      for (int i = 1; i < n; ++i)
        if (values[i] < v) v = values[i];
      break;
    case e_oprMax:
      for (int i = 1; i < n; ++i)
        if (values[i] > v) v = values[i];
      break;
    case e_oprAvg:
      v = calculateSum(values, n) / n;
      break;
    case e_oprVar:
      v = calculateVar(values, n);
      break;
    case e_oprStdev:
      v = std::sqrt(calculateVar(values, n));
      break;
    default:
      return false;
  }
  r = v;
  endPos = end;
  return true;
}

bool t_calculator::factorialDouble(double x, double& r) {
  // Written as !(x >= 0) so that a NaN is refused too. The largest accepted value is 149, and 0
  // gives 1.
  if (!(x >= 0) || x >= c_fMaxFactorial || x != std::floor(x)) return false;
  double v = 1;
  for (int i = 2; i <= static_cast<int>(x); ++i) v *= i;
  r = v;
  return true;
}

double t_calculator::cutTriValue(double v) const {
  if (v > c_fTriHigh) return HUGE_VAL;
  if (v < c_fTriLow) return -HUGE_VAL;
  if (v > -m_fEpsilon && v < m_fEpsilon) return 0;
  return v;
}

bool t_calculator::_tgcvt_s(u16* out, unsigned capacity, double v) {
  // A value that is not a finite number has no text; a candidate must not be
  // made from nothing.
  if (!std::isfinite(v) || capacity < 1) return false;
  char text[c_nResultCapacity];
  // Ten significant digits hide binary rounding, so 0.1+0.2 reads 0.3; 10^10 turns to exponent
  // form, 1e+10.
  const int n = std::snprintf(text, sizeof text, "%.10g", v);
  if (n < 0 || n >= static_cast<int>(sizeof text)) return false;
  const int cap = capacity > static_cast<unsigned>(c_nResultCapacity) ? c_nResultCapacity : static_cast<int>(capacity);
  return WidenAscii(text, n, out, cap);
}

// Answers 1 when out holds the terminated text, 0 otherwise. The flags are cleared first because
// the object may be reused.
int t_calculator::calcSzResult(const u16* expr, u16* out, int capacity) {
  m_bPercent = false;
  m_bPiUsed = false;
  m_fEpsilon = c_fZeroBand;
  if (!out || capacity < 1) return 0;
  if (!lexicalExp(expr)) return 0;
  double value;
  int end;
  if (!calcValue(0, e_oprNone, value, end)) {
    m_bPercent = false;
    return 0;
  }
  // Sums and products are not checked for overflow where they are computed; an infinite or NaN
  // outcome is caught here.
  if (!std::isfinite(value)) {
    m_bPercent = false;
    return 0;
  }
  m_fLastValue = value;
  // A percentage is kept only strictly between 0 and 2: 1/4 keeps it, 9/3 loses it.
  if (!(value > 0 && value < 2)) m_bPercent = false;
  // A comma outside a list stops calcValue early: "1+2,3" ends at token 3 of 5 and is refused.
  if (end != m_nTokenCount) return 0;
  if (!_tgcvt_s(m_szResult, c_nResultCapacity, value)) return 0;
  int n = 0;
  while (m_szResult[n]) ++n;
  if (n > capacity - 1) return 0;
  for (int i = 0; i <= n; ++i) out[i] = m_szResult[i];
  return 1;
}

// Formats the stored value with two decimals, so 1/4 gives 25.00%.
int t_calculator::getSzPercent(u16* out, int capacity) const {
  if (!out || !m_bPercent || !(m_fLastValue > 0 && m_fLastValue < 2)) return 0;
  char text[c_nResultCapacity];
  const int n = std::snprintf(text, sizeof text, "%.2f%%", m_fLastValue * 100);
  if (n < 0 || n >= static_cast<int>(sizeof text)) return 0;
  return WidenAscii(text, n, out, capacity) ? 1 : 0;
}
