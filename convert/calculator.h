// The calculator: an arithmetic expression typed as input (digits, operators,
// function names, "pi") is tokenized and evaluated in double precision, and
// its value written as text for the input manager's calculator candidates.
// Angles are in radians.
//
// The text comes from the keyboard and may be anything of any length: the
// token list is bounded, every recursion of the evaluation consumes a token
// (so the depth is bounded by the token count), and an expression that does
// not fit the token list, or whose value is not a finite number, is refused
// rather than answered with a partial or empty value.
#pragma once

#include "runtime/types.h"

// v becomes 0 when it lies strictly between -1e-15 and 1e-15.
void roundZeroDouble(double& v);

class t_calculator {
 public:
  // Operator index; also the token's value for operator tokens.
  using t_operatorType = u32;
  static constexpr int c_nOpr = 27;
  static constexpr int c_nMaxTokens = 99;
  static constexpr int c_nMaxListArgs = 50;
  static constexpr int c_nResultCapacity = 64;

  // Token kinds.
  enum e_tokenKind : u32 {
    e_kindNone = 0,
    e_kindUnaryMinus = 1,
    e_kindNumber = 3,
    e_kindFunction = 4,   // one argument
    e_kindInfix = 5,
    e_kindList = 6,       // a list of arguments; the spelling holds the '('
    e_kindFactorial = 7,
    e_kindOpen = 8,
    e_kindClose = 9,
    e_kindComma = 10,
  };
  // Operator indexes with a meaning of their own in the evaluation.
  enum e_operator : t_operatorType {
    e_oprNone = 0,
    e_oprNeg = 1,
    e_oprAdd = 2,
    e_oprSub = 3,
    e_oprMul = 4,
    e_oprDiv = 5,
    e_oprMod = 6,
    e_oprPow = 7,
    e_oprLog = 8,
    e_oprLn = 9,
    e_oprSin = 10,
    e_oprCos = 11,
    e_oprTan = 12,
    e_oprArctan = 13,
    e_oprSqrt = 14,
    e_oprExp = 15,
    e_oprArccos = 16,
    e_oprArcsin = 17,
    e_oprMin = 18,
    e_oprMax = 19,
    e_oprAvg = 20,
    e_oprVar = 21,
    e_oprStdev = 22,
    e_oprFactorial = 23,
    e_oprOpen = 24,
    e_oprClose = 25,
    e_oprComma = 26,
  };

  static const u16* const s_szOprs[c_nOpr];
  static const u32 s_items[c_nOpr];
  static const u16 s_oprLevel[c_nOpr];

  t_calculator();

  // Evaluates expr. 1 with the value written into out ("%.10g", at most
  // capacity - 1 units and a terminator); 0 when expr is not a complete
  // expression, its value is not a finite number, or the text does not fit
  // capacity. out is left unchanged on 0.
  [[nodiscard]] int calcSzResult(const u16* expr, u16* out, int capacity);
  // When the last value came from a division and lies strictly between 0 and
  // 2: its percentage ("%.2f%%") into out, 1. Else 0.
  [[nodiscard]] int getSzPercent(u16* out, int capacity) const;

  // Tokenizes expr: true when it made at least 2 tokens, the parentheses
  // balance and the whole text was read.
  bool lexicalExp(const u16* expr);
  int GetTokenCount() const { return m_nTokenCount; }

 private:
  struct t_token {
    u32 kind;
    t_operatorType opr;
    double value;
  };

  bool calcValue(int pos, t_operatorType context, double& value, int& endPos);
  bool calculateUni(t_operatorType op, double x, double& r) const;
  bool calculateBi(t_operatorType op, double a, double b, double& r);
  bool calcMultOpr(int pos, t_operatorType op, double& r, int& endPos);
  bool parseMultNum(int pos, double* values, int capacity, int& count, int& endPos);
  static double calculateSum(const double* values, int n);
  static double calculateVar(const double* values, int n);
  static bool factorialDouble(double x, double& r);
  double cutTriValue(double v) const;
  static bool _tgcvt_s(u16* out, unsigned capacity, double v);

  u16 m_szResult[c_nResultCapacity] = {};
  t_token m_aTokens[c_nMaxTokens] = {};
  int m_nTokenCount = 0;
  bool m_bPiUsed = false;
  double m_fEpsilon = 1e-15;
  bool m_bPercent = false;
  double m_fLastValue = 0;
};
