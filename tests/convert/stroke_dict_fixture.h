// A small stroke table for the stroke dictionary and stroke input tests.
#pragma once

#include <string>
#include <vector>

#include "testsupport/bh_writer.h"

inline t_bhTableDesc SmallStrokeTable() {
  t_bhTableDesc d;
  d.rareThreshold = 100;
  // 甲 and 戊 share 12345, and 天 and 夫 share 1134, so one lookup can have several exact matches. 己,
  // 乙, 丙 and 丁 have more than five strokes, the most a single key holds, which brings the
  // secondary table into use.
  d.entries = {
      {u'一', "1", 1},        {u'二', "11", 5},       {u'十', "12", 3},       {u'干', "112", 8},
      {u'王', "1121", 7},     {u'丰', "1112", 9},     {u'木', "1234", 4},     {u'本', "12341", 6},
      {u'术', "12344", 12},   {u'末', "11234", 11},   {u'甲', "12345", 20},   {u'乙', "123451", 21},
      {u'丙', "1234512", 22}, {u'丁', "123452", 23},  {u'戊', "12345", 24},   {u'己', "1234151", 25},
      {u'禾', "31234", 10},   {u'人', "34", 2},       {u'大', "134", 13},     {u'天', "1134", 14},
      {u'夫', "1134", 100},   {u'太', "1344", 15},
  };
  return d;
}
