// Learning from commits: the commit controller's host members of the core
// engine. The context members are whole here; learning a committed word into
// the dictionaries lands with the learning members of this file and answers
// "nothing learnt" until then.
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "runtime/parameters.h"

namespace {
// The bigram id that clears the context adjuster's precede text.
constexpr unsigned c_nNoBigramId = 0xFFFFFFFFu;
}  // namespace

bool CVordaCoreEngine::LearnWord(const CVordaCoreWordBuffer&, bool) { return false; }

void CVordaCoreEngine::SetAboveContext(const CVordaCoreWordBuffer&, int) {}

bool CVordaCoreEngine::EndSuccessiveInput(bool keep) {
  if (m_pManager) {
    (void)m_pManager->SetCaPrecedeText(c_nNoBigramId, nullptr, nullptr, 0, false, keep);
    m_pManager->ClearAboveContextOfCloud();
  }
  return true;
}

void CVordaCoreEngine::RestoreWord() {
  if (m_pManager && t_parameters::GetInstance()->GetInputType() == INPUT_PINYIN) (void)m_pManager->RestorePyWord();
}

void CVordaCoreEngine::RestorePreThreeContext() {
  if (m_pManager && t_parameters::GetInstance()->GetInputType() == INPUT_PINYIN) m_pManager->RestorePreThreeContext();
}
