/*
 * Stores optional values under integer or string keys in small unsorted tables that are searched
 * from the front. The outer object creates its storage on the first set call and hands the work to
 * six tables, one for each pairing of key and value type, so the same key can hold a separate
 * value in each. Erasing only marks a slot as free and a later new key takes it over, so slot
 * order need not be insertion order.
 */
#include "base/zv_Attribute.h"

#include "base/zv_ErrorQueue.h"

namespace {

// The key doubles as the free-slot mark, which is why no negative int and no empty string can name
// an attribute.
bool isFreeKey(int key) { return key < 0; }
bool isFreeKey(const std::string& key) { return key.empty(); }
// The argument only selects the overload by key type; its value is not read.
int freeKey(int) { return -1; }
std::string freeKey(const std::string&) { return std::string(); }

// Hands its first argument back, so a setter can report and skip the store in one && expression.
bool refuseKey(bool refused, const char* operation) {
  if (refused) zv_ReportError("zv_Attribute", operation, 1, "Key Value Error.");
  return refused;
}

}  // namespace

// ---- zv_AttributeTable ----

template <class Key, class Value>
zv_AttributeTable<Key, Value>& zv_AttributeTable<Key, Value>::operator=(
    const zv_AttributeTable& other) {
  if (this == &other) return *this;
  // Free slots are copied along with used ones, so a key has the same slot number in the copy.
  m_keys.reset(other.m_keys ? new std::vector<Key>(*other.m_keys) : nullptr);
  m_values.reset(other.m_values ? new std::vector<Value>(*other.m_values) : nullptr);
  return *this;
}

template <class Key, class Value>
int zv_AttributeTable<Key, Value>::find(const Key& key) const {
  // Without the free-key test, looking up -1 would match an erased slot.
  if (!m_keys || isFreeKey(key)) return -1;
  for (size_t i = 0; i < m_keys->size(); ++i)
    if ((*m_keys)[i] == key) return static_cast<int>(i);
  return -1;
}

template <class Key, class Value>
bool zv_AttributeTable<Key, Value>::set(const Key& key, const Value& value) {
  int slot = find(key);
  if (slot >= 0) {
    (*m_values)[slot] = value;
    return true;
  }
  if (!m_keys) {
    m_keys.reset(new std::vector<Key>);
    m_values.reset(new std::vector<Value>);
  }
  // Reuses the first erased slot before growing: with keys {4, -1, 9}, storing 7 gives {4, 7, 9}.
  for (size_t i = 0; i < m_keys->size(); ++i) {
    if (isFreeKey((*m_keys)[i])) {
      (*m_keys)[i] = key;
      (*m_values)[i] = value;
      return false;
    }
  }
  m_keys->push_back(key);
  m_values->push_back(value);
  return false;
}

// A missing key gives 0, 0.0 or an empty string, so only exist can tell it from a stored value of
// that kind.
template <class Key, class Value>
Value zv_AttributeTable<Key, Value>::get(const Key& key) const {
  int slot = find(key);
  return slot >= 0 ? (*m_values)[slot] : Value();
}

// The vectors keep their length and the old value stays in its slot, so getSlotCount still counts
// the erased entry.
template <class Key, class Value>
bool zv_AttributeTable<Key, Value>::erase(const Key& key) {
  int slot = find(key);
  if (slot < 0) return false;
  (*m_keys)[slot] = freeKey(key);
  return true;
}

template <class Key, class Value>
void zv_AttributeTable<Key, Value>::clear() {
  m_keys.reset();
  m_values.reset();
}

// The member bodies are visible only in this source file, so a table of another type pair needs
// its own line here to link.
template class zv_AttributeTable<int, int>;
template class zv_AttributeTable<int, double>;
template class zv_AttributeTable<int, std::string>;
template class zv_AttributeTable<std::string, int>;
template class zv_AttributeTable<std::string, double>;
template class zv_AttributeTable<std::string, std::string>;

// ---- zv_Attribute_Data ----

zv_Attribute_Data::~zv_Attribute_Data() = default;

// False covers both a refused key and a newly stored one; true means that an existing value was
// replaced.
bool zv_Attribute_Data::setAttrII(int key, int value) {
  return !refuseKey(isFreeKey(key), "setAttrII") && m_ii.set(key, value);
}
bool zv_Attribute_Data::setAttrID(int key, double value) {
  return !refuseKey(isFreeKey(key), "setAttrID") && m_id.set(key, value);
}
bool zv_Attribute_Data::setAttrIS(int key, const std::string& value) {
  return !refuseKey(isFreeKey(key), "setAttrIS") && m_is.set(key, value);
}
bool zv_Attribute_Data::setAttrSI(const std::string& key, int value) {
  return !refuseKey(isFreeKey(key), "setAttrSI") && m_si.set(key, value);
}
bool zv_Attribute_Data::setAttrSD(const std::string& key, double value) {
  return !refuseKey(isFreeKey(key), "setAttrSD") && m_sd.set(key, value);
}
bool zv_Attribute_Data::setAttrSS(const std::string& key, const std::string& value) {
  return !refuseKey(isFreeKey(key), "setAttrSS") && m_ss.set(key, value);
}

void zv_Attribute_Data::clearAll() {
  m_ii.clear();
  m_id.clear();
  m_is.clear();
  m_si.clear();
  m_sd.clear();
  m_ss.clear();
}

// ---- zv_Attribute ----

zv_Attribute::zv_Attribute(const zv_Attribute& other)
    : m_data(other.m_data ? new zv_Attribute_Data(*other.m_data) : nullptr) {}

zv_Attribute& zv_Attribute::operator=(const zv_Attribute& other) {
  if (this != &other) m_data.reset(other.m_data ? new zv_Attribute_Data(*other.m_data) : nullptr);
  return *this;
}

zv_Attribute::~zv_Attribute() = default;

// Runs before the key is checked, so even a refused set leaves an empty data object behind and
// hasAttributeData turns true.
zv_Attribute_Data& zv_Attribute::data() {
  if (!m_data) m_data.reset(new zv_Attribute_Data);
  return *m_data;
}

bool zv_Attribute::setAttrII(int key, int value) { return data().setAttrII(key, value); }
bool zv_Attribute::setAttrID(int key, double value) { return data().setAttrID(key, value); }
bool zv_Attribute::setAttrIS(int key, const std::string& value) {
  return data().setAttrIS(key, value);
}
bool zv_Attribute::setAttrSI(const std::string& key, int value) {
  return data().setAttrSI(key, value);
}
bool zv_Attribute::setAttrSD(const std::string& key, double value) {
  return data().setAttrSD(key, value);
}
bool zv_Attribute::setAttrSS(const std::string& key, const std::string& value) {
  return data().setAttrSS(key, value);
}

void zv_Attribute::clearAttribute() {
  if (m_data) m_data->clearAll();
}
