// app/inspector/scene_edits.h
// What the designer changed through the inspector while the game runs, and the saving of it
// into the scene files. Only those changes are written: a running game moves, counts and
// switches things on by itself (the bootstrap activates a level root, a mission counts its
// reports), and none of that belongs in the file. Each file keeps its layout: what was not
// changed keeps its text, and what was is written in the file's style (scene_writer.h).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace shipyard::inspector {

class SceneEdits {
public:
    // The entry keys of an object the inspector can change.
    enum class Key { Name, Active, Position, Rotation, Scale };

    // Call before the change: a renamed object is found in its file by the name it had, and
    // references to it (and to what is under it) in that file follow the new name.
    void objectChanged(const engine::SceneObject& o, Key key);
    // A component's field, or its "enabled" flag.
    void fieldChanged(const engine::Component& c, const std::string& field);

    bool empty() const { return edits_.empty(); }
    std::size_t size() const;

    struct Saved {
        std::vector<std::string> files;      // written, relative to the content folder
        std::vector<std::string> notSaved;   // one line per change no file can take, and why
        std::vector<std::string> errors;     // files that could not be read or written
    };
    // Writes every recorded change into the file its scene was loaded from (under
    // `contentDir`), then forgets the changes that were written. Objects inside a template's
    // copy (only the copy's name, place and active flag are in the scene's file), objects kept
    // across loads from another scene, objects made at run time and destroyed objects are
    // reported in `notSaved`.
    Saved save(engine::World& world, const std::filesystem::path& contentDir);

private:
    struct ObjectEdits {
        std::string path;       // where it was when first changed, for messages
        std::string fileName;   // the name it had before the inspector renamed it; empty: not renamed
        std::vector<Key> keys;
        std::map<std::size_t, std::vector<std::string>> fields;   // component index -> fields ("enabled" too)
    };
    // The names from the scene root to o as its file has them.
    std::vector<std::string> fileNames(const engine::SceneObject& o) const;
    std::map<std::uint64_t, ObjectEdits> edits_;   // by the object's handle
};

}  // namespace shipyard::inspector
