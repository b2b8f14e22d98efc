// A stable merge sort of pointer arrays with caller-given scratch room, so
// that the per-point steps sort without the general heap and equal entries
// keep their order on every target.
#pragma once

template <class T, class Less>
void SlideStableSort(T** items, int n, T** scratch, Less less) {
  if (n < 2) return;
  T** src = items;
  T** dst = scratch;
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      const int mid = lo + width < n ? lo + width : n;
      const int hi = lo + 2 * width < n ? lo + 2 * width : n;
      int i = lo, j = mid, k = lo;
      while (i < mid && j < hi) dst[k++] = less(src[j], src[i]) ? src[j++] : src[i++];
      while (i < mid) dst[k++] = src[i++];
      while (j < hi) dst[k++] = src[j++];
    }
    T** t = src;
    src = dst;
    dst = t;
  }
  if (src != items)
    for (int i = 0; i < n; ++i) items[i] = src[i];
}
