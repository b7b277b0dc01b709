// app/edit_command.h
// `shipyard edit`: the level designer's tool. Runs one authoring operation of a component on
// one object of a scene file and writes the file back in the same format; any error leaves
// the file exactly as it was.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace shipyard {

// args: [--content DIR] SCENEFILE PATH OPERATION [ARG]
// - SCENEFILE: a scene (or template) file. Template paths inside it are relative to the
//   content folder: DIR, else the folder above the file's "scenes" or "templates" folder,
//   else "content".
// - PATH: the object, "/Root/Child" from the file's roots.
// - OPERATION: run on the first component of that object that has an operation of that name.
// - ARG: JSON, as the script's `call` takes it: a number, a "string" (an object's path for
//   operations that take an object) or true/false.
// The components are loaded without Awake, OnEnable or Start and no frame runs, so no game
// logic takes part. Every component type must be registered before the call.
// Returns 0 once the file is written; 2 with one line on `err` for bad arguments, a broken
// scene, a bad path or operation, an operation that reported an error, or a change the file
// format cannot hold (inside a template's copy). The operation's own log lines go to `err`.
int runEdit(const std::vector<std::string>& args, std::ostream& err);

}  // namespace shipyard
