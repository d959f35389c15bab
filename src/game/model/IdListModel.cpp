/*
 * Keeps a list of distinct ids in two forms, a vector and its comma-joined text. The constructor
 * parses text into the vector; a change made through AddId or DeleteId goes to the vector first,
 * then rebuilds the text from it and saves that, so the order of these steps matters.
 */
#include "game/model/IdListModel.h"

#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_set>

namespace Client::Game::Model {
namespace {

// The whole piece must be consumed: "12" passes, while "12x", " 12", an empty piece and a number
// beyond 32 bits fail.
bool ParseId(std::string_view piece, std::int32_t& id) {
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    return error == std::errc() && end == piece.data() + piece.size();
}

} // namespace

IdListModel::IdListModel(std::string list) : idListData(std::move(list)) {
    // Without this return an empty list would be parsed as one empty piece and logged as a bad id.
    if (idListData.empty()) return;
    std::string_view rest = idListData;
    std::unordered_set<std::int32_t> seen;
    std::size_t repeated = 0;
    while (true) {
        auto comma = rest.find(',');
        // On the last piece comma is npos, so substr takes all that remains. "4,7,4" gives idList
        // {4, 7} and repeated 1.
        std::string_view piece = rest.substr(0, comma);
        std::int32_t id = 0;
        if (!ParseId(piece, id))
            Debug::LogWarning("IdList: skipped a piece that is not an id: \"" + std::string(piece) + "\"");
        else if (seen.insert(id).second) idList.push_back(id);
        else ++repeated;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (repeated > 0) Debug::LogWarning("IdList: skipped " + std::to_string(repeated) + " repeated ids");
}

IdListModel IdListModel::Load() { return IdListModel(PlayerPrefsEx::GetString(kKey)); }

bool IdListModel::Contains(std::int32_t id) const {
    return std::find(idList.begin(), idList.end(), id) != idList.end();
}

void IdListModel::RebuildText() {
    idListData.clear();
    for (std::size_t i = 0; i < idList.size(); ++i) {
        if (i) idListData += ',';
        idListData += std::to_string(idList[i]);
    }
}

void IdListModel::AddId(std::int32_t id) {
    if (Contains(id)) return;
    idList.push_back(id);
    RebuildText();
    Save();
}

void IdListModel::DeleteId(std::int32_t id) {
    if (!Contains(id)) return;
    std::erase(idList, id);
    RebuildText();
    Save();
}

void IdListModel::Save() { PlayerPrefsEx::SetString(kKey, idListData, true); }

} // namespace Client::Game::Model
