// Looks words up in a data folder.
//   lookup <data folder> <syllable>...     the words of that reading, best first
//   lookup <data folder> --prefix <letters> the syllables under a partial
//                                           syllable, each with its best words
// Syllables are spelled as in the engine's table; lue and nue are taken for
// lve and nve. Frequencies are the dictionary's frequency field, a cost:
// smaller is more frequent.
#include <cstdio>
#include <cstring>
#include <string>

#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sys_tree_builder.h"

namespace {

// Size of the id array in PrintWords and the limit asked for when whole syllables are looked up.
// The sample data tool reports the same number as the ids kept for one reading.
constexpr int c_nMaxIds = 127;
constexpr int c_nWordsPerSyllable = 5;

// A word that does not convert within 512 bytes comes back as "?", so its line is still printed
// with its frequency.
std::string Utf8(const u16* s) {
  char buf[512];
  return NarrowPathUtf8(s, buf, sizeof(buf)) ? std::string(buf) : std::string("?");
}

// Falls back to the decimal id when the table gives no spelling, so a heading is never blank.
std::string Spelling(const t_pyTree& py, u16 id) {
  char buf[16];
  return py.GetSpelling(id, buf, sizeof(buf)) ? std::string(buf) : std::to_string(id);
}

// Prints at most max words of a tree node, best first.
void PrintWords(const t_sysDict& dict, const t_sysTree& tree, u32 node, int max, const char* indent) {
  u32 ids[c_nMaxIds];
  // The request is capped at the array's size whatever max is: 5 asks for 5, and 500 would ask for
  // 127. Nothing is sorted here; the order is the one the tree returns.
  const int n = tree.GetOffset(node, ids, max < c_nMaxIds ? max : c_nMaxIds);
  t_sysDict::t_wordInfo info;
  for (int i = 0; i < n; ++i) {
    // An id without a pinyin word is skipped and not replaced, so fewer than max lines may appear.
    if (!dict.GetSysWord(ids[i], info, INPUT_PINYIN)) continue;
    std::printf("%s%s\t%u\n", indent, Utf8(info.word).c_str(), static_cast<unsigned>(info.freq));
  }
}

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s <data folder> <syllable>...\n       %s <data folder> --prefix <letters>\n", self,
               self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  const std::string folder = argv[1];
  t_memoryDictProvider provider;
  if (provider.LoadFolder(folder) == 0) {
    std::fprintf(stderr, "lookup: no data files in %s\n", folder.c_str());
    return 1;
  }
  // Declared after provider and so destroyed before it, which keeps the pointer valid for the
  // scope's whole life.
  t_dictBaseProviderScope scope(&provider);
  u16 folder16[512], path16[512];
  if (!WidenPathUtf8(folder.c_str(), folder16, 512) || !CombinePath(path16, 512, folder16, u"lumo_sys.bin")) {
    std::fprintf(stderr, "lookup: folder name too long\n");
    return 1;
  }
  // From here on failures set rc instead of returning, so that every path reaches Delete_S at the
  // end.
  t_sysDict* dict = t_sysDict::Instance();
  t_pyTree py;
  int rc = 0;
  // The steps run in order and stop at the first failure; the tree is built last because it reads
  // the attached dictionary.
  if (!dict->Attach(path16)) {
    // Only a refusal for want of a block has a second reason to print; otherwise the last two %s
    // receive empty strings.
    const bool noBlock = dict->GetRefusal() == t_sysDict::e_refusedNoBlock;
    std::fprintf(stderr, "lookup: %s/lumo_sys.bin does not attach: %s%s%s\n", folder.c_str(),
                 t_sysDict::RefusalText(dict->GetRefusal()), noBlock ? ": " : "",
                 noBlock ? t_memSharable::RefusalText(dict->GetBlockRefusal()) : "");
    rc = 1;
  } else if (!py.Attach(folder16)) {
    const bool noBlock = py.GetRefusal() == t_pyTree::e_refusedNoBlock;
    std::fprintf(stderr, "lookup: %s/lumo_py.bin does not attach: %s%s%s\n", folder.c_str(),
                 t_pyTree::RefusalText(py.GetRefusal()), noBlock ? ": " : "",
                 noBlock ? t_memSharable::RefusalText(py.GetBlockRefusal()) : "");
    rc = 1;
  } else if (!BuildSysTree(*dict, *t_sysTree::Instance())) {
    std::fprintf(stderr, "lookup: the syllable tree does not build: %s\n",
                 t_sysTree::BuildErrorText(t_sysTree::Instance()->GetBuildError()));
    rc = 1;
  }
  const t_sysTree& tree = *t_sysTree::Instance();
  if (rc == 0 && std::strcmp(argv[2], "--prefix") == 0) {
    if (argc != 4) {
      rc = Usage(argv[0]);
    } else {
      const t_pyTree::Node* n = py.Find(argv[3]);
      // The ids under a node are a half-open range, so equal ends mean that it is empty.
      if (!n || t_pyTree::FirstId(n) >= t_pyTree::EndId(n)) {
        std::printf("no syllable starts with %s\n", argv[3]);
        rc = 1;
      } else {
        t_sysTree::t_treeIterator it(&tree);
        // The iterator covers the root's children within the same id range as the loop below; more
        // tells whether it stands on one.
        bool more = it.Begin(0, t_pyTree::FirstId(n), t_pyTree::EndId(n));
        for (u16 id = t_pyTree::FirstId(n); id < t_pyTree::EndId(n); ++id) {
          std::printf("%s (%u)\n", Spelling(py, id).c_str(), static_cast<unsigned>(id));
          // The loop visits each id, the iterator only those with a child. With children at 10 and
          // 12, id 11 prints its heading alone while the iterator waits at 12. Testing more first
          // avoids reading an iterator that has run out.
          if (more && it.PyID() == id) {
            PrintWords(*dict, tree, it.GetChildPos(), c_nWordsPerSyllable, "  ");
            more = it.Next();
          }
        }
      }
    }
  } else if (rc == 0) {
    u16 ids[64];
    int count = 0;
    for (int i = 2; i < argc && rc == 0; ++i) {
      std::string s = argv[i];
      // Keeps the first letter, so lue becomes lve. Only a whole argument matches, and --prefix
      // letters are not changed.
      if (s == "lue" || s == "nue") s = s.substr(0, 1) + "ve";
      const t_pyTree::Node* n = py.Find(s.c_str());
      // The count is tested before the store below, so ids never receives a 65th element.
      if (!n || !t_pyTree::IsWholeSyllable(n) || count >= 64) {
        std::fprintf(stderr, "lookup: %s is not a syllable\n", argv[i]);
        rc = 1;
        break;
      }
      ids[count++] = t_pyTree::FirstId(n);
    }
    u32 node;
    // node has no value until SearchNode succeeds, so the order of these tests matters.
    if (rc == 0 && tree.SearchNode(ids, count, node) && tree.GetOffsetNum(node) > 0) {
      PrintWords(*dict, tree, node, c_nMaxIds, "");
    } else if (rc == 0) {
      std::printf("no word reads so\n");
      rc = 1;
    }
  }
  // Runs while the provider and its scope still exist, since locals are destroyed only after the
  // return.
  t_sysDict::Delete_S();
  return rc;
}
