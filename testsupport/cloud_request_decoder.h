// Decodes a cloud request written by t_CloudInput (adapt/cloud_input_layout.h,
// docs/formats/cloud_request.md) for the tests: checks L against the bytes,
// the kind, the input section, the environment length, each item's own
// length and the item count, and the check byte.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_cloudRequestItem {
  std::string m_sTag;
  std::vector<u8> m_data;  // the item's data, its own length field or terminator included
};

struct t_decodedCloudRequest {
  int m_nLength = 0;               // |L|
  bool m_bInformationOnly = false; // L was negative
  u16 m_nFuzzy = 0;
  u8 m_nKeyboard = 0;
  u8 m_nTraditional = 0;
  u8 m_nHybridSp = 0;
  std::string m_sInput;            // the input section's bytes
  std::vector<t_cloudRequestItem> m_items;
};

enum e_cloudRequestRefusal {
  e_requestAccepted = 0,
  e_requestShort,           // fewer bytes than the shortest request
  e_requestLengthTooSmall,  // |L| below the shortest request
  e_requestPastBuffer,      // |L| more than the bytes given
  e_requestKind,            // the kind is not 7
  e_requestSections,        // the input section and environment do not add up to L
  e_requestItemTag,         // an item with a tag the format does not know
  e_requestItemPastEnv,     // an item's data runs past the environment
  e_requestItemCount,       // the count field disagrees with the items
  e_requestCheckByte,       // the check byte does not make the XOR of the request 0
};
const char* CloudRequestRefusalText(e_cloudRequestRefusal r);

// Decodes the request at the start of data (size bytes, at least |L|).
e_cloudRequestRefusal DecodeCloudRequest(const void* data, size_t size, t_decodedCloudRequest& out);
