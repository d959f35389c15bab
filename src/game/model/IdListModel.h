// The ids of every pet created in the current game, in creation order, each once; pets
// that have left stay listed. Stored as the ids joined by ",".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Client::Game::Model {

class IdListModel {
public:
    enum class SaveKey { IdList = 0 };
    static constexpr const char* kKey = "IdList";

    // Parses the stored text; a piece that is not a decimal 32-bit int is skipped, and so
    // is an id listed before (the text is rewritten only by the next change).
    explicit IdListModel(std::string list);
    static IdListModel Load();

    // Appends and saves an id not yet listed.
    void AddId(std::int32_t id);
    // Removes and saves a listed id.
    void DeleteId(std::int32_t id);
    void Save();

    std::vector<std::int32_t> idList;
    std::string idListData;

private:
    bool Contains(std::int32_t id) const;
    void RebuildText();
};

} // namespace Client::Game::Model
