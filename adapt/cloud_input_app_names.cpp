#include "adapt/cloud_input_app_names.h"

#include <utility>

#include "runtime/str16.h"

namespace {

const char* const* g_ppNames = nullptr;
int g_nNameCount = 0;

// name[0, units) against a zero-terminated row, in the order of s_strcmp16.
int CompareCounted(const u16* name, int units, const u16* row) {
  int i = 0;
  for (; i < units && row[i]; ++i)
    if (name[i] != row[i]) return static_cast<int>(name[i]) - static_cast<int>(row[i]);
  if (i < units) return 1;             // the row is a prefix of the name
  return row[i] ? -1 : 0;              // the name is a prefix of the row, or equal
}

}  // namespace

void SetCloudAppNameTable(const char* const* names, int count) {
  g_ppNames = count > 0 ? names : nullptr;
  g_nNameCount = names ? count : 0;
}

int t_AppNameList::Init() {
  m_nCount = 0;
  m_bBuilt = true;
  const int rows = g_ppNames ? (g_nNameCount < c_nMaxNames ? g_nNameCount : c_nMaxNames) : 0;
  for (int i = 0; i < rows; ++i) {
    const char* s = g_ppNames[i];
    if (!s) continue;
    t_row& r = m_aRows[m_nCount];
    int k = 0;
    bool ok = true;
    for (; s[k]; ++k) {
      const unsigned char ch = static_cast<unsigned char>(s[k]);
      if (k >= c_nMaxNameUnits || ch < 0x20 || ch > 0x7E) {
        ok = false;
        break;
      }
      r.m_szName[k] = ch;
    }
    if (!ok || k == 0) continue;
    r.m_szName[k] = 0;
    r.m_nId = static_cast<u16>(i + 1);
    ++m_nCount;
  }
  if (m_nCount > 1) QuickSort(0, m_nCount - 1);
  return m_nCount;
}

int t_AppNameList::GetAppId(const u16* name, int units) const {
  if (!name || units < 1) return -1;
  int lo = 0, hi = m_nCount - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareCounted(name, units, m_aRows[mid].m_szName);
    if (c == 0) return m_aRows[mid].m_nId;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

void t_AppNameList::QuickSort(int lo, int hi) {
  // Recursing into the smaller side keeps the depth below log2(137).
  while (lo < hi) {
    const int p = Partition(lo, hi);
    if (p - lo < hi - p) {
      QuickSort(lo, p - 1);
      lo = p + 1;
    } else {
      QuickSort(p + 1, hi);
      hi = p - 1;
    }
  }
}

int t_AppNameList::Partition(int lo, int hi) {
  std::swap(m_aRows[lo + (hi - lo) / 2], m_aRows[hi]);
  const u16* pivot = m_aRows[hi].m_szName;
  int store = lo;
  for (int i = lo; i < hi; ++i) {
    if (s_strcmp16(m_aRows[i].m_szName, pivot) < 0) {
      if (i != store) std::swap(m_aRows[i], m_aRows[store]);
      ++store;
    }
  }
  std::swap(m_aRows[store], m_aRows[hi]);
  return store;
}
