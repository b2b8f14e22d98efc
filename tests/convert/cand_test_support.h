// Shared pieces of the candidate ordering and array tests.
#pragma once

#include <gtest/gtest.h>

#include "runtime/parameters.h"

namespace n_candTest {

inline int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Settings the ordering reads, restored when the scope ends.
class t_paramsScope {
 public:
  t_paramsScope() {
    t_parameters* p = t_parameters::GetInstance();
    m_bName = p->IsNameMode();
    m_bTrad = p->IsTradition();
  }
  ~t_paramsScope() {
    t_parameters* p = t_parameters::GetInstance();
    p->SetNameMode(m_bName);
    p->SetTradition(m_bTrad);
    p->InitPageStart();
  }
  t_paramsScope(const t_paramsScope&) = delete;
  t_paramsScope& operator=(const t_paramsScope&) = delete;

 private:
  bool m_bName = false;
  bool m_bTrad = false;
};

}  // namespace n_candTest
