// Records and tables of the master data: members converted to the properties' types.
#include "framework/data/ModelBase.h"

#include "engine/core/JsonReader.h"
#include "framework/core/TypeName.h"
#include "log/Debug.h"

#include <cmath>
#include <limits>

namespace Client::Framework::Dao {

namespace {

// Text is shown bare here, without the quotes and escapes dump() would add.
std::string ValueText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A member's value as a number: JSON numbers as they are, text holding a number parsed.
double NumberOf(const nlohmann::json& value, const std::string& name) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        // A number is never a container: a text holding nested brackets is refused at once.
        const auto parsed = Engine::JsonReader::Parse(value.get<std::string>(), 0);
        // Text that parses to something other than a number falls through to the error below, as
        // unparsable text does.
        if (parsed.ok() && parsed.value.is_number()) return parsed.value.get<double>();
    }
    throw MasterDataError("member \"" + name + "\" is not a number: " + ValueText(value));
}

std::int32_t ToInt32(const nlohmann::json& value, const std::string& name) {
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned: read as int64, 18446744073709551615 would
        // become -1 and seem to fit.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                              : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) throw MasterDataError("member \"" + name + "\" is out of range: " + value.dump());
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    // Ties to even, as the default rounding mode does.
    const double rounded = std::nearbyint(NumberOf(value, name));
    // Written as a negation so that NaN, which fails every comparison, is refused too. The check
    // must precede the cast, which is undefined for a value out of range.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw MasterDataError("member \"" + name + "\" is out of range: " + ValueText(value));
    return static_cast<std::int32_t>(rounded);
}

float ToFloat(const nlohmann::json& value, const std::string& name) {
    const double number = NumberOf(value, name);
    // Narrowing a finite double beyond float's range is undefined, so 1e39 is refused here.
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
        throw MasterDataError("member \"" + name + "\" is out of range: " + ValueText(value));
    return static_cast<float>(number);
}

// Any nonzero number is true, 0.5 included, but text must spell true or false in any letter case:
// the number 1 converts, the text "1" throws.
bool ToBool(const nlohmann::json& value, const std::string& name) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // tolower is undefined for negative values other than EOF, which bytes beyond ASCII are
        // where char is signed.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text == "true") return true;
        if (text == "false") return false;
    }
    throw MasterDataError("member \"" + name + "\" is not a bool: " + ValueText(value));
}

std::string ToText(const nlohmann::json& value, const std::string& name) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    throw MasterDataError("member \"" + name + "\" is not a text: " + value.dump());
}

} // namespace

std::string ModelProperty::Description() const {
    // Indexed by the variant's alternative, so the order must match that of ModelProperty::field.
    static constexpr const char* kTypes[] = {"int", "float", "bool", "string"};
    return std::string(kTypes[field.index()]) + " " + name;
}

const std::string& ModelBase::DictionaryKey() {
    if (dictionaryKey.empty()) dictionaryKey = std::to_string(id);
    return dictionaryKey;
}

// The pointers lead into this very record, so a list must not outlive it or serve another one.
std::vector<ModelProperty> ModelBase::Properties() { return {{"id", &id}}; }

// Members are converted one by one, so a throw leaves the earlier ones already set.
void ModelBase::Initialize(const nlohmann::json& dictionary) {
    if (!dictionary.is_object()) throw MasterDataError("a record must be a JSON object");
    // The log line per member costs more than the record itself: built only when printed.
    const bool logged = Debug::isDebugBuild();
    const std::string className = logged ? DemangledTypeName(typeid(*this)) : std::string();
    std::vector<ModelProperty> properties = Properties();
    for (const auto& [name, value] : dictionary.items()) {
        const ModelProperty* property = nullptr;
        for (const ModelProperty& candidate : properties)
            if (candidate.name == name) property = &candidate;
        if (logged)
            Debug::Log("Init type:" + className + " / entry:" + name + " / pi:" +
                       (property ? property->Description() : std::string()) + " / value:" + ValueText(value));
        // A null member leaves the property at its default.
        if (property == nullptr || value.is_null()) continue;
        // Named again: a lambda may not capture a structured binding on every compiler.
        const std::string& member = name;
        const nlohmann::json& given = value;
        std::visit(
            [&](auto* field) {
                using Field = std::remove_pointer_t<decltype(field)>;
                // The last branch treats every remaining type as text; a new alternative in the
                // variant needs its own branch here and a name in kTypes.
                if constexpr (std::is_same_v<Field, std::int32_t>) *field = ToInt32(given, member);
                else if constexpr (std::is_same_v<Field, float>) *field = ToFloat(given, member);
                else if constexpr (std::is_same_v<Field, bool>) *field = ToBool(given, member);
                else *field = ToText(given, member);
            },
            property->field);
        // Drops the cached key so that the next DictionaryKey() call follows the new id.
        if (name == "id") dictionaryKey.clear();
    }
}

nlohmann::json ModelBase::ToDict() {
    nlohmann::json dict = nlohmann::json::object();
    for (const ModelProperty& property : Properties())
        std::visit([&](auto* field) { dict[property.name] = *field; }, property.field);
    return dict;
}

// First call this after construction: inside a base constructor typeid names the base, and that
// name would be kept.
const std::string& MasterTable::DictionaryKey() {
    if (dictionaryKey.empty()) dictionaryKey = DemangledTypeName(typeid(*this));
    return dictionaryKey;
}

std::shared_ptr<ModelBase> MasterTable::GetRecord(const std::string& modelkey) const {
    auto found = modelDict.find(modelkey);
    return found == modelDict.end() ? nullptr : found->second;
}

void MasterTable::Add(std::shared_ptr<ModelBase> record) {
    // Copied before the record is moved away. A record without an id has the key "-1", so a second
    // one in the same table is refused as repeated.
    const std::string key = record->DictionaryKey();
    if (!modelDict.emplace(key, std::move(record)).second) throw MasterDataError("the key " + key + " is repeated");
    // Reached only after a successful insert, so order_ and modelDict hold the same keys, as
    // GetAllRecord's at() needs. The map sorts keys as text ("10" before "2"); order_ keeps the
    // file's order.
    order_.push_back(key);
}

} // namespace Client::Framework::Dao
