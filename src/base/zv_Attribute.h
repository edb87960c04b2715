// zv_Attribute: user attributes of shapes and half-edge elements, values of
// type int, double or string under int or string keys. The storage exists
// only once an attribute has been set.
#ifndef ZV_ATTRIBUTE_H
#define ZV_ATTRIBUTE_H

#include <memory>
#include <string>
#include <vector>

// One key/value table: a key vector and a value vector of equal length,
// both absent until the first key is stored. A free slot carries the key -1
// (int keys) or the empty string (string keys); its value is never read.
template <class Key, class Value>
class zv_AttributeTable {
public:
  zv_AttributeTable() = default;
  zv_AttributeTable(const zv_AttributeTable& other) { *this = other; }
  zv_AttributeTable& operator=(const zv_AttributeTable& other);

  // The slot of the key, or -1; refused keys are never found.
  int find(const Key& key) const;
  // False when the key was new; true when its value was replaced.
  bool set(const Key& key, const Value& value);
  Value get(const Key& key) const;
  bool exist(const Key& key) const { return find(key) >= 0; }
  bool erase(const Key& key);
  void clear();

  bool isPresent() const { return m_keys != nullptr; }
  int getSlotCount() const { return m_keys ? static_cast<int>(m_keys->size()) : 0; }

private:
  std::unique_ptr<std::vector<Key>> m_keys;
  std::unique_ptr<std::vector<Value>> m_values;
};

// The six tables, named by key type then value type (I int, D double,
// S string). Copies are deep.
class zv_Attribute_Data {
public:
  zv_Attribute_Data() = default;
  zv_Attribute_Data(const zv_Attribute_Data&) = default;
  zv_Attribute_Data& operator=(const zv_Attribute_Data&) = default;
  virtual ~zv_Attribute_Data();

  bool setAttrII(int key, int value);
  bool setAttrID(int key, double value);
  bool setAttrIS(int key, const std::string& value);
  bool setAttrSI(const std::string& key, int value);
  bool setAttrSD(const std::string& key, double value);
  bool setAttrSS(const std::string& key, const std::string& value);

  int getAttrII(int key) const { return m_ii.get(key); }
  double getAttrID(int key) const { return m_id.get(key); }
  std::string getAttrIS(int key) const { return m_is.get(key); }
  int getAttrSI(const std::string& key) const { return m_si.get(key); }
  double getAttrSD(const std::string& key) const { return m_sd.get(key); }
  std::string getAttrSS(const std::string& key) const { return m_ss.get(key); }

  bool existAttrII(int key) const { return m_ii.exist(key); }
  bool existAttrID(int key) const { return m_id.exist(key); }
  bool existAttrIS(int key) const { return m_is.exist(key); }
  bool existAttrSI(const std::string& key) const { return m_si.exist(key); }
  bool existAttrSD(const std::string& key) const { return m_sd.exist(key); }
  bool existAttrSS(const std::string& key) const { return m_ss.exist(key); }

  bool deleteAttrII(int key) { return m_ii.erase(key); }
  bool deleteAttrID(int key) { return m_id.erase(key); }
  bool deleteAttrIS(int key) { return m_is.erase(key); }
  bool deleteAttrSI(const std::string& key) { return m_si.erase(key); }
  bool deleteAttrSD(const std::string& key) { return m_sd.erase(key); }
  bool deleteAttrSS(const std::string& key) { return m_ss.erase(key); }

  // Frees all twelve vectors; every table becomes absent.
  void clearAll();

  const zv_AttributeTable<int, int>& getTableII() const { return m_ii; }
  const zv_AttributeTable<int, double>& getTableID() const { return m_id; }
  const zv_AttributeTable<int, std::string>& getTableIS() const { return m_is; }
  const zv_AttributeTable<std::string, int>& getTableSI() const { return m_si; }
  const zv_AttributeTable<std::string, double>& getTableSD() const { return m_sd; }
  const zv_AttributeTable<std::string, std::string>& getTableSS() const { return m_ss; }

private:
  zv_AttributeTable<int, int> m_ii;
  zv_AttributeTable<int, double> m_id;
  zv_AttributeTable<int, std::string> m_is;
  zv_AttributeTable<std::string, int> m_si;
  zv_AttributeTable<std::string, double> m_sd;
  zv_AttributeTable<std::string, std::string> m_ss;
};

// A refused key (an int below 0, an empty string) on set is reported as
// ("zv_Attribute", <operation>, 1, "Key Value Error.") and stores nothing.
// Get, exist and delete answer as for a missing key while no data exists.
// Copies are deep.
class zv_Attribute {
public:
  zv_Attribute() = default;
  zv_Attribute(const zv_Attribute& other);
  zv_Attribute& operator=(const zv_Attribute& other);
  virtual ~zv_Attribute();

  bool setAttrII(int key, int value);
  bool setAttrID(int key, double value);
  bool setAttrIS(int key, const std::string& value);
  bool setAttrSI(const std::string& key, int value);
  bool setAttrSD(const std::string& key, double value);
  bool setAttrSS(const std::string& key, const std::string& value);

  int getAttrII(int key) const { return m_data ? m_data->getAttrII(key) : 0; }
  double getAttrID(int key) const { return m_data ? m_data->getAttrID(key) : 0.0; }
  std::string getAttrIS(int key) const { return m_data ? m_data->getAttrIS(key) : std::string(); }
  int getAttrSI(const std::string& key) const { return m_data ? m_data->getAttrSI(key) : 0; }
  double getAttrSD(const std::string& key) const { return m_data ? m_data->getAttrSD(key) : 0.0; }
  std::string getAttrSS(const std::string& key) const {
    return m_data ? m_data->getAttrSS(key) : std::string();
  }

  bool existAttrII(int key) const { return m_data && m_data->existAttrII(key); }
  bool existAttrID(int key) const { return m_data && m_data->existAttrID(key); }
  bool existAttrIS(int key) const { return m_data && m_data->existAttrIS(key); }
  bool existAttrSI(const std::string& key) const { return m_data && m_data->existAttrSI(key); }
  bool existAttrSD(const std::string& key) const { return m_data && m_data->existAttrSD(key); }
  bool existAttrSS(const std::string& key) const { return m_data && m_data->existAttrSS(key); }

  bool deleteAttrII(int key) { return m_data && m_data->deleteAttrII(key); }
  bool deleteAttrID(int key) { return m_data && m_data->deleteAttrID(key); }
  bool deleteAttrIS(int key) { return m_data && m_data->deleteAttrIS(key); }
  bool deleteAttrSI(const std::string& key) { return m_data && m_data->deleteAttrSI(key); }
  bool deleteAttrSD(const std::string& key) { return m_data && m_data->deleteAttrSD(key); }
  bool deleteAttrSS(const std::string& key) { return m_data && m_data->deleteAttrSS(key); }

  // Empties all six tables but keeps the data object.
  void clearAttribute();
  bool hasAttributeData() const { return m_data != nullptr; }
  // The storage, or null before the first set.
  const zv_Attribute_Data* getAttributeData() const { return m_data.get(); }

private:
  zv_Attribute_Data& data();

  std::unique_ptr<zv_Attribute_Data> m_data;
};

#endif
