// Placeholder bodies; the real ones follow in this file's next revision.
#include "engine/input_manager.h"

#include "celldict/cell_dict_types.h"
#include "celldict/ext_dict_build.h"
#include "convert/calculator.h"
#include "convert/en_interface.h"
#include "convert/py_ct_interface.h"
#include "convert/single_word_input.h"
#include "adapt/input_predict.h"
#include "adapt/input_statistics.h"
#include "dict/address_identify.h"
#include "dict/py_dict_interface.h"

CInputManager::CInputManager() {}
CInputManager::CInputManager(t_noObjects) {}
CInputManager::~CInputManager() {}
bool CInputManager::InitPyInput() {
  return {};
}
bool CInputManager::InitEnInput() {
  return {};
}
bool CInputManager::InitBhInput() {
  return {};
}
bool CInputManager::EnableInput(InputType type) {
  (void)type;
  return {};
}
void CInputManager::ReleasePyInput() {
}
void CInputManager::ReleaseEnInput() {
}
void CInputManager::ReleaseBhInput() {
}
void CInputManager::InitKeyboardType() {
}
bool CInputManager::Convert() {
  return {};
}
int CInputManager::GetResult(t_candEntry** page) {
  (void)page;
  return {};
}
int CInputManager::GetCalcularResult(t_candEntry** page) {
  (void)page;
  return {};
}
void CInputManager::ClearMemory() {
}
int CInputManager::GetEnMatchCount(u16* counts, int n) {
  (void)counts;
  (void)n;
  return {};
}
int CInputManager::GetPyArray(t_SyllableFilterInfo* out) {
  (void)out;
  return {};
}
int CInputManager::GetDigitalArray(t_SyllableFilterInfo* out, const u16* digits) {
  (void)out;
  (void)digits;
  return {};
}
bool CInputManager::LearnPyWord(const u8* pinyin, const u16* word, EDictType type, int freq, bool flag) {
  (void)pinyin;
  (void)word;
  (void)type;
  (void)freq;
  (void)flag;
  return {};
}
bool CInputManager::LearnPyCmWord(const u16* text, int freq) {
  (void)text;
  (void)freq;
  return {};
}
bool CInputManager::LearnPyNetWord(const u16* word, const u16* pinyinText, int freq) {
  (void)word;
  (void)pinyinText;
  (void)freq;
  return {};
}
bool CInputManager::LearnBhWord(const u16* word, int len) {
  (void)word;
  (void)len;
  return {};
}
bool CInputManager::DeleteBhWord(const u16* word, int len) {
  (void)word;
  (void)len;
  return {};
}
bool CInputManager::DeletePyWord(const u8* pinyin, const u16* word, EDictType type) {
  (void)pinyin;
  (void)word;
  (void)type;
  return {};
}
bool CInputManager::RestorePyWord() {
  return {};
}
bool CInputManager::CalibrateName(const u16* name, u16* out) {
  (void)name;
  (void)out;
  return {};
}
int CInputManager::GetLegendWord(t_candEntry** page, const u8* word, const u8* pinyin, int count, EDictType type, int wordLen, bool flag) {
  (void)page;
  (void)word;
  (void)pinyin;
  (void)count;
  (void)type;
  (void)wordLen;
  (void)flag;
  return {};
}
int CInputManager::GetLegendWordNoPy(t_candEntry** page, const u8* word, int len, int count, EDictType type, bool flag) {
  (void)page;
  (void)word;
  (void)len;
  (void)count;
  (void)type;
  (void)flag;
  return {};
}
bool CInputManager::CellDictInfo(const u16* path, s_cellDictHeader& header) {
  (void)path;
  (void)header;
  return {};
}
bool CInputManager::BuildCellDict(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) {
  (void)folder;
  (void)input;
  (void)output;
  return {};
}
int CInputManager::BuildExtDictForAndroid(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) {
  (void)folder;
  (void)input;
  (void)output;
  return {};
}
bool CInputManager::BuildUpdateApp(const char* source, const char* patch, const char* output) {
  (void)source;
  (void)patch;
  (void)output;
  return {};
}
bool CInputManager::LoadExtDict() {
  return {};
}
int CInputManager::UnLoadExtDict() {
  return {};
}
bool CInputManager::SaveUsrDict(bool waitForBusy) {
  (void)waitForBusy;
  return {};
}
bool CInputManager::SaveUsrDictOnlyTr() {
  return {};
}
int CInputManager::SetInstantMsgOn(bool on) {
  (void)on;
  return {};
}
int CInputManager::GetInstantMsgForSelect(const u16* key) {
  (void)key;
  return {};
}
int CInputManager::SetInstantMsg(const u16* record, bool add, bool enable) {
  (void)record;
  (void)add;
  (void)enable;
  return {};
}
bool CInputManager::GetIsHandWr() {
  return {};
}
bool CInputManager::SetIsHandWr(bool on) {
  (void)on;
  return {};
}
int CInputManager::DeletePicWordById(u16 id) {
  (void)id;
  return {};
}
bool CInputManager::GetAllPicIds(u16* out, int capacity) {
  (void)out;
  (void)capacity;
  return {};
}
u32 CInputManager::GetPicWordCount() {
  return {};
}
int CInputManager::IsExistWordPicture(const u8* pinyin, const u16* word) {
  (void)pinyin;
  (void)word;
  return {};
}
int CInputManager::LearnWordSmileUsr(const u8* pinyin, const u16* word) {
  (void)pinyin;
  (void)word;
  return {};
}
int CInputManager::DetetePictureAssocBigram(const u8* pinyin, const u16* word1, const u16* word2) {
  (void)pinyin;
  (void)word1;
  (void)word2;
  return {};
}
int CInputManager::LearnCloudSmileAssocBigram(const u8* pinyin, const u16* word) {
  (void)pinyin;
  (void)word;
  return {};
}
int CInputManager::LearnPictureAssocBigram(const u8* pinyin, const u16* word) {
  (void)pinyin;
  (void)word;
  return {};
}
bool CInputManager::SavePicDict() {
  return {};
}
bool CInputManager::RecordSlideTrace() {
  return {};
}
bool CInputManager::AddSlideInputPoint(int x, int y, e_SlideAddPointState state) {
  (void)x;
  (void)y;
  (void)state;
  return {};
}
void CInputManager::ClearWriteBackTime() {
}
u32 CInputManager::GetWriteBackTime() {
  return {};
}
u32 CInputManager::GetPseudoTime() {
  return {};
}
bool CInputManager::SetStrokeFilter(int stroke) {
  (void)stroke;
  return {};
}
bool CInputManager::SetSingleFilter(bool on) {
  (void)on;
  return {};
}
bool CInputManager::SetTraditional(bool on) {
  (void)on;
  return {};
}
bool CInputManager::LearnWordPictureUsr(const u8* pinyin, const u16* word, int len, int freq) {
  (void)pinyin;
  (void)word;
  (void)len;
  (void)freq;
  return {};
}
bool CInputManager::LearnWordPicture(const u8* pinyin, const u16* word, const u16* pic, int len, int freq) {
  (void)pinyin;
  (void)word;
  (void)pic;
  (void)len;
  (void)freq;
  return {};
}
bool CInputManager::DeleteLastSlideSegment() {
  return {};
}
bool CInputManager::ResetSlideInput() {
  return {};
}
int CInputManager::SetSlideInput(bool on, e_SlideInputType type, const int (*centres)[2]) {
  (void)on;
  (void)type;
  (void)centres;
  return {};
}
int CInputManager::MergeUUD2UsrDict(const u16* path) {
  (void)path;
  return {};
}
int CInputManager::ChangeUUDs2UsrDict(const u16* folder) {
  (void)folder;
  return {};
}
int CInputManager::ChangeUsrDict2UUD(const u16* path) {
  (void)path;
  return {};
}
int CInputManager::ChangeCmDict2UUD(const u16* path) {
  (void)path;
  return {};
}
int CInputManager::LearnMailSuffix(const u16* word) {
  (void)word;
  return {};
}
bool CInputManager::SetQuantifiers(bool on) {
  (void)on;
  return {};
}
bool CInputManager::SetUrlMail(bool on) {
  (void)on;
  return {};
}
bool CInputManager::SetCaAdjust(bool on) {
  (void)on;
  return {};
}
u32 CInputManager::GetDictVersionAndData() {
  return {};
}
int CInputManager::SetCaPrecedeText(unsigned kind, u16* ids, u16* text, int n, bool a, bool b) {
  (void)kind;
  (void)ids;
  (void)text;
  (void)n;
  (void)a;
  (void)b;
  return {};
}
int CInputManager::GetCandidateProbableNum() {
  return {};
}
int CInputManager::GetFirstCandBeforeCaAdjust(u16* out) {
  (void)out;
  return {};
}
bool CInputManager::IsHaveSyllableCand() {
  return {};
}
int CInputManager::ParseCloudResult(u8* records, int length, t_candEntry** out, int count) {
  (void)records;
  (void)length;
  (void)out;
  (void)count;
  return {};
}
const u8* CInputManager::GetCloudParam() {
  return nullptr;
}
bool CInputManager::LoadNameMode(unsigned mode) {
  (void)mode;
  return {};
}
bool CInputManager::SetBigram(bool on) {
  (void)on;
  return {};
}
int CInputManager::GetMaxPrBackPyStr(int node, u16* out, int& pyId) {
  (void)node;
  (void)out;
  (void)pyId;
  return {};
}
void CInputManager::ClearAboveContextOfCloud() {
}
void CInputManager::SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int n) {
  (void)ids;
  (void)word;
  (void)n;
}
void CInputManager::SetAboveContextOfCloud(const u8* ids, const u16* word, int n) {
  (void)ids;
  (void)word;
  (void)n;
}
bool CInputManager::SetAppEnv(const u16* appName) {
  (void)appName;
  return {};
}
void CInputManager::RestorePreThreeContext() {
}
bool CInputManager::SetRareWords(bool on) {
  (void)on;
  return {};
}
int CInputManager::SelectSpScheme(ESpType scheme) {
  (void)scheme;
  return {};
}
bool CInputManager::ClearSelfKey() {
  return {};
}
bool CInputManager::Set9KeyCorrect(bool on) {
  (void)on;
  return {};
}
bool CInputManager::Set26KeyCorrect(bool on) {
  (void)on;
  return {};
}
bool CInputManager::SetUsrCorrect(bool on, int a, int b, int c) {
  (void)on;
  (void)a;
  (void)b;
  (void)c;
  return {};
}
bool CInputManager::SetPostionCorrect(bool on) {
  (void)on;
  return {};
}
int CInputManager::ImportPosCorrectUsrInfo(const short* data, int count, int field, int kind, const short* pyIds, int matchType) {
  (void)data;
  (void)count;
  (void)field;
  (void)kind;
  (void)pyIds;
  (void)matchType;
  return {};
}
bool CInputManager::SetPyInputPrediction(bool on, int size) {
  (void)on;
  (void)size;
  return {};
}
int CInputManager::ImportPyIPUsrInfo(const u16* input) {
  (void)input;
  return {};
}
int CInputManager::GetPyInputPrediction(const u16* input, u16* out, float* probs) {
  (void)input;
  (void)out;
  (void)probs;
  return {};
}
int CInputManager::GetHistoryInputStatis(unsigned& total, unsigned& best) {
  (void)total;
  (void)best;
  return {};
}
int CInputManager::InputStatisAddWord(int count, unsigned high, unsigned low) {
  (void)count;
  (void)high;
  (void)low;
  return {};
}
bool CInputManager::ResetInputStatis() {
  return {};
}
int CInputManager::DecideAddressType(const u16* text) {
  (void)text;
  return {};
}
bool CInputManager::SetAddressIdentify(bool on) {
  (void)on;
  return {};
}
bool CInputManager::StoreSysAndBigramSerData2file(const u16* folder) {
  (void)folder;
  return {};
}
bool CInputManager::StoreBhSerData2file(const u16* folder) {
  (void)folder;
  return {};
}
const u16* CInputManager::PyIdToString(int id) {
  (void)id;
  return nullptr;
}
