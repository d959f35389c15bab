// Master data: the base of every record (ModelBase), the base of every table (MasterBase)
// and MasterDataError, raised when a record or a table can't be built from its JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Client::Framework::Dao {

class MasterDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record's properties, bound to one record: the name (the JSON member name) and the field.
struct ModelProperty {
    std::string name;
    std::variant<std::int32_t*, float*, bool*, std::string*> field;
    // "int id", as the log shows it.
    std::string Description() const;
};

class ModelBase {
public:
    virtual ~ModelBase() = default;

    std::int32_t id = -1;

    // id as decimal text, computed on first use and then kept.
    virtual const std::string& DictionaryKey();
    // Sets each member that names a property, converted to its type; other members are
    // ignored, and a null leaves the property as it was. MasterDataError for a value that
    // does not convert or is out of the property's range.
    virtual void Initialize(const nlohmann::json& dictionary);
    // Name -> value of every property, id included.
    virtual nlohmann::json ToDict();
    // A new record of the same class built from ToDict().
    virtual std::unique_ptr<ModelBase> Clone() = 0;

    // The record's properties; a record class adds its own to these.
    virtual std::vector<ModelProperty> Properties();

protected:
    std::string dictionaryKey;
};

// A record class's Clone comes from here; the class gives its two constructors, the one
// with a dictionary running Initialize.
template <class Derived>
class Model : public ModelBase {
public:
    std::unique_ptr<ModelBase> Clone() override {
        auto copy = std::make_unique<Derived>();
        copy->Initialize(ToDict());
        return copy;
    }
};

// What Heap holds for each table, whatever its record class.
class MasterTable {
public:
    virtual ~MasterTable() = default;
    // The table class's full name ("Client.Game.Model.Master.TestMaster"), kept.
    virtual const std::string& DictionaryKey();
    // The record with that key, or none.
    std::shared_ptr<ModelBase> GetRecord(const std::string& modelkey) const;
    std::size_t Count() const { return order_.size(); }
    // The JSON member names its records are read from, id first.
    virtual std::vector<std::string> MemberNames() const = 0;

    std::map<std::string, std::shared_ptr<ModelBase>> modelDict;

protected:
    void Add(std::shared_ptr<ModelBase> record);
    std::vector<std::string> order_;  // the keys in file order

private:
    std::string dictionaryKey;
};

// A table of T records, built from the parsed JSON array (MasterDataError when an element
// is not an object, does not convert, or repeats a key).
template <class T>
class MasterBase : public MasterTable {
public:
    explicit MasterBase(const nlohmann::json& records) {
        if (!records.is_array()) throw MasterDataError("not a JSON array");
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!records[i].is_object()) throw MasterDataError("record " + std::to_string(i) + " is not an object");
            auto record = std::make_shared<T>();
            try {
                record->Initialize(records[i]);
            } catch (const MasterDataError& e) {
                throw MasterDataError("record " + std::to_string(i) + ": " + e.what());
            }
            Add(std::move(record));
        }
    }

    std::vector<std::string> MemberNames() const override {
        std::vector<std::string> names;
        T blank;
        for (const ModelProperty& property : blank.Properties()) names.push_back(property.name);
        return names;
    }

    // Every record, in file order.
    template <class U = T>
    std::vector<std::shared_ptr<U>> GetAllRecord() const {
        std::vector<std::shared_ptr<U>> all;
        for (const std::string& key : order_)
            if (auto record = std::dynamic_pointer_cast<U>(modelDict.at(key))) all.push_back(std::move(record));
        return all;
    }
    // The records the filter keeps, in file order.
    template <class U = T>
    std::vector<std::shared_ptr<U>> Where(const std::function<bool(const U&)>& func) const {
        std::vector<std::shared_ptr<U>> kept;
        for (auto& record : GetAllRecord<U>())
            if (func(*record)) kept.push_back(std::move(record));
        return kept;
    }
};

} // namespace Client::Framework::Dao
