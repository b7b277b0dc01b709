// engine/scene/scene_loader.cpp
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/settings.h"
#include "engine/reflect/codec.h"
#include "engine/reflect/json_input.h"
#include "engine/scene/content_file.h"
#include "engine/scene/template_ref.h"

namespace engine {
namespace {

// Turns parsed scene JSON into objects of a world, reporting each mistake with its JSON pointer. A
// load reads a file, fills a work list with its root entries and pops one entry at a time; an
// object entry pushes its children, while a template entry builds a whole nested copy with a work
// list of its own. References wait as fixups until the file's objects exist. After that the roots
// are activated, or, if an error was recorded, discarded. A background build runs the same steps
// in slices, so begin, build and finish must come in that order.
constexpr const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                                       "children"};
constexpr const char* kTemplateKeys[] = {"template", "name", "active", "position", "rotation", "scale"};

// Templates inside templates: far more than any scene needs, few enough that building a
// copy (which recurses once per level) stays well inside the stack.
constexpr std::size_t kMaxTemplateDepth = 32;
// Objects one load may build unless the setting "sceneObjectLimit" says otherwise: a
// chain of templates that doubles at each step would otherwise build millions.
constexpr long long kDefaultObjectLimit = 1000000;

// The array is taken by reference so that N comes from its type, and a key added to a list above
// is accepted here and shown by listOf without further change.
template <std::size_t N>
bool oneOf(const std::string& k, const char* const (&keys)[N]) {
    for (const char* key : keys)
        if (k == key) return true;
    return false;
}

// Joins the keys for an error text, as in "template, name, active"; the separator is left out
// while the string is still empty, which is before the first key.
template <std::size_t N>
std::string listOf(const char* const (&keys)[N]) {
    std::string s;
    for (const char* key : keys) s += (s.empty() ? "" : ", ") + std::string(key);
    return s;
}

// Splits "/A/B/C" into its first name and the rest.
std::pair<std::string_view, std::string_view> splitPath(std::string_view path) {
    // The leading slash is optional: "/A/B/C" and "A/B/C" both give "A" and "B/C".
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    // A lone name has an empty rest, which the resolver takes to mean the root itself.
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// Three numbers under `key` of an entry, where given; the key's pointer is made only for an
// error, as a scene has thousands of these.
bool readVec3(const nlohmann::json& e, const char* key, const std::string& p, LoadContext& cx, glm::vec3& v) {
    // A missing key and a bad value both return false, so the caller leaves that part of the
    // transform as it was.
    const auto x = e.find(key);
    if (x == e.end()) return false;
    // The quick read goes first and gets no pointer; when it fails, the second read runs with the
    // pointer at hand to report what is wrong.
    return detail::tryReadFloats(*x, &v[0], 3) || detail::readFloats(*x, &v[0], 3, cx, jsonPointerChild(p, key));
}

// "position", "rotation" (Euler degrees) and "scale" of an entry, where given.
void readTransform(const nlohmann::json& e, const std::string& p, SceneObject& o, LoadContext& cx) {
    // One vector serves all three keys. A failed read may leave anything in it, which does no harm
    // because the setter runs after a successful read and not otherwise.
    glm::vec3 v{0};
    if (readVec3(e, "position", p, cx, v)) o.transform().setLocalPosition(v);
    if (readVec3(e, "rotation", p, cx, v)) o.transform().setLocalEulerAngles(v);
    if (readVec3(e, "scale", p, cx, v)) o.transform().setLocalScale(v);
}

// `base` + "/" + `index` in `out`, reusing its room: pointers of thousands of entries.
void pointerTo(std::string& out, const std::string& base, std::size_t index) {
    // Assigning keeps the capacity the string already has, so after the first few entries no new
    // memory is needed. Base "/objects/0/components" with index 2 gives "/objects/0/components/2".
    out.assign(base);
    out += '/';
    // A 64-bit index has at most 20 digits, so the conversion cannot run out of room and its error
    // code needs no check.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
    out.append(digits, end);
}

}  // namespace

// State of one file while it is built. It must stay at one address: `top` starts out pointing at
// the object itself, and the resolver set in beginFile holds a reference to it. That is why it
// lives on the stack of one call or behind SceneBuild's unique_ptr, and is not copied or moved.
struct SceneLoader::Instance {
    LoadContext cx;
    std::string listPointer, componentPointer, fieldPointer;   // reused for every object's components
    std::vector<SceneObject*> roots;
    std::vector<std::pair<std::string, SceneObject*>> rootNames;   // names as the file wrote them
    struct Work {
        // Points into the parsed document, which therefore has to outlive the work list.
        const nlohmann::json* entry;
        std::string pointer;
        SceneObject* parent;
        bool root;
    };
    // Taking from the back makes the build depth first. With roots A (children A1, A2) and B the
    // list goes from B, A to B, A2, A1, so the order is A, A1, A2, B.
    std::vector<Work> work;   // entries still to build, the next one at the back
    Scene* scene = nullptr;
    // The whole load's count of objects, kept by the file the load began with; a
    // template's copy counts into it.
    Instance* top = this;
    std::size_t objects = 0, objectLimit = 0;
    bool overLimit = false;
};

SceneLoader::SceneLoader(World& world, std::filesystem::path contentDir)
    : world_(world), contentDir_(std::move(contentDir)) {}

namespace {

// The whole file in one string, read straight into it.
bool readText(const std::filesystem::path& path, std::string& text) {
    // Opening at the end lets the first tellg give the size, so the string is sized once.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, which would turn into an enormous size in the cast below.
    if (size < 0) return false;
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // A read that comes up short sets the stream's fail state and counts as a failure; an empty
    // file reads zero bytes and succeeds.
    return static_cast<bool>(in.read(text.data(), size));
}

}  // namespace

// Every failure puts the file name in front of the reason, so callers can pass the text on as it
// is. The path is checked before anything is opened.
bool SceneLoader::parseFile(const std::string& file, nlohmann::json& doc, std::string& error) {
    std::string why;
    const auto path = contentFile(contentDir_, file, why);
    if (!path) {
        error = file + ": " + why;
        return false;
    }
    std::string text;
    if (!readText(*path, text)) {
        error = file + ": cannot open " + path->string();
        return false;
    }
    if (!parseJsonInput(text, doc, why)) {
        error = file + ": " + why;
        return false;
    }
    return true;
}

// The pointer stays good until the cache is cleared: map entries keep their address when others
// are added, so a template may read further templates while its own document is in use. Failures
// are not stored, so a file that could not be read is tried again next time.
const nlohmann::json* SceneLoader::readFile(const std::string& file, std::string& error) {
    if (auto it = cache_.find(file); it != cache_.end()) return &it->second;
    nlohmann::json doc;
    if (!parseFile(file, doc, error)) return nullptr;
    return &cache_.emplace(file, std::move(doc)).first->second;
}

LoadResult SceneLoader::load(const std::string& file, Scene& scene, SceneObject* parent, bool activate) {
    // A scene is loaded once at a time: its document goes when the load is done (templates,
    // used over and over, stay cached).
    std::string error;
    nlohmann::json doc;
    // The file may be cached already, from use as a template or by beginBuild; then that copy is
    // used and stays.
    if (const auto it = cache_.find(file); it != cache_.end()) return loadJson(it->second, file, scene, parent, activate);
    if (!parseFile(file, doc, error)) return {{}, {error}};
    return loadJson(doc, file, scene, parent, activate);
}

// Builds the whole file, then either activates all its roots or throws all of them away. The
// document must live until this returns, as the work list points into it.
LoadResult SceneLoader::loadJson(const nlohmann::json& doc, const std::string& file, Scene& scene, SceneObject* parent,
                                 bool activate) {
    Instance in;
    // The file itself opens the stack, so a template that names the file the load began with is
    // refused as including itself.
    std::vector<std::string> stack{file};
    bool ok = buildFile(file, doc, parent, scene, in, stack);
    // The errors are copied after buildFile, which has run the fixups by then, so unresolved
    // references count as failures too.
    LoadResult result{in.roots, in.cx.errors};
    if (!ok || !result.ok()) {
        world_.discardConstructed(in.roots);
        // The discarded objects are gone, so their pointers must not reach the caller.
        result.roots.clear();
        return result;
    }
    // Activation waits until every object is built and every reference resolved, so hooks that run
    // here find the complete hierarchy.
    if (activate) world_.activateConstructed(in.roots);
    return result;
}

// Prepares a build without making any object. Unlike load, it takes the document from the cache,
// because the work list points into it across many steps; the cache must not be cleared until the
// build is done.
std::unique_ptr<SceneBuild> SceneLoader::beginBuild(const std::string& file, Scene& scene) {
    // The constructor is private and open to SceneLoader as a friend; std::make_unique could not
    // call it.
    std::unique_ptr<SceneBuild> b(new SceneBuild(*this, file));
    std::string error;
    const nlohmann::json* doc = readFile(file, error);
    if (!doc) {
        // The work list is still empty here, so built() is true at once and finish() returns this
        // error.
        b->readErrors_.push_back(error);
        return b;
    }
    b->stack_.push_back(file);
    if (beginFile(file, *doc, nullptr, scene, *b->in_) && doc->is_object()) {
        std::map<std::string, std::size_t> counted;
        // Counting reads the templates ahead and leaves them in the cache, so later steps need not
        // parse them again. The total feeds the progress fraction and nothing else.
        b->totalObjects_ = countObjects(doc->value("objects", nlohmann::json::array()), 0, counted);
    }
    return b;
}

SceneBuild::SceneBuild(SceneLoader& loader, std::string file)
    : loader_(loader), file_(std::move(file)), in_(std::make_unique<SceneLoader::Instance>()) {}

// Defined here because the unique_ptr needs the complete Instance type to delete it.
SceneBuild::~SceneBuild() = default;

bool SceneBuild::built() const { return finished_ || in_->work.empty(); }

float SceneBuild::fraction() const {
    if (built()) return 1;
    // The total is an estimate that the real count may pass, hence the cap at 1; a total of zero
    // gives 0 instead of a division by zero.
    return totalObjects_ ? std::min(1.0f, static_cast<float>(builtObjects_) / static_cast<float>(totalObjects_)) : 0.0f;
}

// Builds entries until a limit is met, checking after each one, so at least one entry is taken if
// any is left. A template's copy is one entry: with a budget of 32 objects, a copy of 500 met
// after 31 brings the step to 531.
bool SceneBuild::step(const BuildBudget& budget) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::size_t thisStep = 0;
    lastSteps_ = 0;
    while (!built()) {
        thisStep += loader_.buildNext(*in_, stack_);
        ++lastSteps_;
        // A step count overrides the object and time limits, so a recorded lastSteps() value
        // repeats the same slice whatever the clock says.
        if (budget.steps > 0) {
            if (lastSteps_ >= budget.steps) break;
            continue;
        }
        // A budget of zero or less is treated as one object. Refused entries add nothing to the
        // sum, so the loop goes on past them.
        if (thisStep >= static_cast<std::size_t>(std::max(1, budget.objects))) break;
        if (budget.seconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= budget.seconds) break;
    }
    builtObjects_ += thisStep;
    return built();
}

// Call it once step() has returned true: fixups look up objects by path, and an object still on
// the work list could not be found.
LoadResult SceneBuild::finish() {
    finished_ = true;
    if (!readErrors_.empty()) return {{}, readErrors_};
    loader_.finishFile(*in_);
    LoadResult result{in_->roots, in_->cx.errors};
    if (!result.ok()) {
        discard();
        result.roots.clear();
    }
    return result;
}

// Clears the work list too, so that no later step can build under a parent that has just been
// discarded.
void SceneBuild::discard() {
    loader_.world_.discardConstructed(in_->roots);
    in_->roots.clear();
    in_->rootNames.clear();
    in_->work.clear();
}

LoadResult SceneLoader::instantiate(const std::string& templateFile, Transform* parent) {
    std::string error;
    const nlohmann::json* doc = readFile(templateFile, error);
    if (!doc) return {{}, {error}};
    // The copy goes to the parent's scene if it has one, otherwise to the active scene.
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : world_.activeScene();
    LoadResult r = loadJson(*doc, templateFile, scene, parent ? &parent->gameObject() : nullptr, true);
    for (SceneObject* o : r.roots) o->setTemplatePath(templateFile);
    return r;
}

// Sets up the context and queues the root entries, building nothing. A false return has recorded
// an error and left the work list empty.
bool SceneLoader::beginFile(const std::string& file, const nlohmann::json& doc, SceneObject* parent, Scene& scene,
                            Instance& in) {
    in.cx.file = file;
    in.cx.contentDir = contentDir_;
    in.scene = &scene;
    // The file the load began with reads the limit; a template's copy shares its counter through
    // `top`. A setting of zero or less becomes 1.
    if (in.top == &in) {
        const long long limit = world_.service<Settings>().getInt("sceneObjectLimit", kDefaultObjectLimit);
        in.objectLimit = static_cast<std::size_t>(std::max(1LL, limit));
    }
    // Finds an object by path among this file's own roots, by the names recorded in buildNext.
    in.cx.resolve = [&in](std::string_view path) -> SceneObject* {
        auto [first, rest] = splitPath(path);
        for (auto& [name, root] : in.rootNames) {
            if (name != first) continue;
            if (rest.empty()) return root;
            // If the rest is not found under this root, the search goes on to later roots of the
            // same name.
            if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
        }
        return nullptr;
    };
    if (!doc.is_object()) {
        in.cx.error("", "expected an object with \"objects\", got " + describeJson(doc));
        return false;
    }
    // Unknown keys are errors but do not stop the build, so one load can report several mistakes.
    for (auto& [k, v] : doc.items())
        if (k != "objects") in.cx.error(jsonPointerChild("", k), "unknown key \"" + k + "\" (a scene file has \"objects\")");
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        in.cx.error("/objects", "expected an array of objects");
        return false;
    }
    // Pushed last to first, because the list is taken from the back and roots should come out in
    // file order.
    for (std::size_t i = it->size(); i-- > 0;)
        in.work.push_back({&(*it)[i], "/objects/" + std::to_string(i), parent, true});
    return true;
}

// Takes one entry off the list and returns how many objects it made: 0 if refused, 1 for a plain
// object, more for a template with children. The list must not be empty.
std::size_t SceneLoader::buildNext(Instance& in, std::vector<std::string>& stack) {
    // Moved out before building, since buildObject pushes children and may reallocate the list.
    Instance::Work w = std::move(in.work.back());
    in.work.pop_back();
    std::size_t built = 0;
    SceneObject* o = buildObject(*w.entry, w.pointer, w.parent, *in.scene, in, stack, built);
    if (o && w.root) {
        in.roots.push_back(o);
        // For a template entry this is the name after any override, so references in this file use
        // the name given in this file.
        in.rootNames.emplace_back(o->name(), o);
    }
    return built;
}

// References resolve once every object of the file exists.
void SceneLoader::finishFile(Instance& in) {
    // Each fixup gets the context, through which it resolves paths and can report errors; callers
    // copy the errors after this for that reason.
    for (std::size_t i = 0; i < in.cx.fixups.size(); ++i) in.cx.fixups[i](in.cx);
    in.cx.fixups.clear();
}

bool SceneLoader::buildFile(const std::string& file, const nlohmann::json& doc, SceneObject* parent, Scene& scene,
                            Instance& in, std::vector<std::string>& stack) {
    if (!beginFile(file, doc, parent, scene, in)) return false;
    while (!in.work.empty()) buildNext(in, stack);
    finishFile(in);
    return true;
}

// What a build will make: every object entry, a template's objects included (a template
// that cannot be read counts as one; its error comes when it is built). Each template file
// is counted once, so a chain of templates that doubles at each step costs one walk of
// each file; the sum saturates rather than wraps.
std::size_t SceneLoader::countObjects(const nlohmann::json& entries, int depth, std::map<std::string, std::size_t>& counted) {
    if (!entries.is_array()) return 0;
    // Tests for overflow before adding: a + b would wrap exactly when a is greater than SIZE_MAX -
    // b.
    const auto add = [](std::size_t a, std::size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; };
    std::size_t n = 0;
    for (const auto& e : entries) {
        if (!e.is_object()) continue;
        if (auto t = e.find("template"); t != e.end()) {
            std::size_t inside = 0;
            // Depth counts templates inside templates, not children. From 16 on, a template counts
            // as one object without being read.
            if (t->is_string() && depth < 16) {
                const std::string file = t->get<std::string>();
                if (auto known = counted.find(file); known != counted.end()) {
                    inside = known->second;
                } else {
                    counted[file] = 1;   // a template reached again inside itself counts as one
                    std::string error;
                    const nlohmann::json* doc = readFile(file, error);
                    if (doc && doc->is_object())
                        if (auto objects = doc->find("objects"); objects != doc->end())
                            inside = countObjects(*objects, depth + 1, counted);
                    counted[file] = std::max<std::size_t>(1, inside);
                }
            }
            n = add(n, std::max<std::size_t>(1, inside));
            continue;
        }
        n = add(n, 1);
        if (auto ch = e.find("children"); ch != e.end()) n = add(n, countObjects(*ch, depth, counted));
    }
    return n;
}

// One object; its children join the work list, built next, in order.
SceneObject* SceneLoader::buildObject(const nlohmann::json& e, const std::string& p, SceneObject* parent, Scene& scene,
                                      Instance& in, std::vector<std::string>& stack, std::size_t& built) {
    // Errors go to the file being built, while the object count belongs to the whole load.
    LoadContext& cx = in.cx;
    Instance& top = *in.top;
    if (top.overLimit) return nullptr;   // said once; nothing more is built
    if (!e.is_object()) {
        cx.error(p, "expected an object entry, got " + describeJson(e));
        return nullptr;
    }
    // Comes before the count, as the entry is not an object itself; the root inside the template
    // is counted when it is built.
    if (e.contains("template")) return buildTemplate(e, p, parent, scene, in, stack, built);
    // With a limit of 5000 the 5001st entry fails. Setting overLimit makes all remaining entries
    // return at once, so the error appears a single time.
    if (++top.objects > top.objectLimit) {
        top.overLimit = true;
        cx.error(p, "more than " + std::to_string(top.objectLimit) +
                        " objects in one load (the limit is the setting \"sceneObjectLimit\"); nothing of it is kept");
        return nullptr;
    }
    for (auto& [k, v] : e.items())
        if (!oneOf(k, kObjectKeys)) cx.error(jsonPointerChild(p, k), "unknown key \"" + k + "\" (expected " + listOf(kObjectKeys) + ")");
    auto name = e.find("name");
    if (name == e.end() || !name->is_string()) {
        cx.error(jsonPointerChild(p, "name"), "every object needs a \"name\" string");
        return nullptr;
    }
    SceneObject& o = world_.constructObject(name->get<std::string>(), parent, scene);
    ++built;
    if (auto t = e.find("tag"); t != e.end()) {
        std::string tag;
        Codec<std::string>::read(*t, tag, cx, jsonPointerChild(p, "tag"));
        // An empty tag leaves the object with the one it was constructed with.
        if (!tag.empty()) o.setTag(tag);
    }
    if (auto l = e.find("layer"); l != e.end()) {
        int layer = 0;
        Codec<int>::read(*l, layer, cx, jsonPointerChild(p, "layer"));
        if (layer < 0 || layer > 31) cx.error(jsonPointerChild(p, "layer"), "expected a layer from 0 to 31");
        else o.setLayer(layer);
    }
    if (auto a = e.find("active"); a != e.end()) {
        bool active = true;
        Codec<bool>::read(*a, active, cx, jsonPointerChild(p, "active"));
        o.SetActive(active);
    }
    readTransform(e, p, o, cx);
    if (auto c = e.find("components"); c != e.end()) {
        // Reuses the instance's buffer; buildComponents holds a reference to it and writes its own
        // pointers into two other buffers.
        in.listPointer.assign(p);
        in.listPointer += "/components";
        buildComponents(*c, in.listPointer, o, in);
    }
    if (auto ch = e.find("children"); ch != e.end()) {
        if (!ch->is_array()) {
            cx.error(jsonPointerChild(p, "children"), "expected an array of objects, got " + describeJson(*ch));
        } else {
            const std::string cp = jsonPointerChild(p, "children");
            // Reversed for the same reason as the roots. The children go on top of the list and so
            // are built before this object's next sibling.
            for (std::size_t i = ch->size(); i-- > 0;) in.work.push_back({&(*ch)[i], jsonPointerChild(cp, i), &o, false});
        }
    }
    return &o;
}

// Builds a complete copy of a template under the parent, then applies the entry's own name, active
// state and transform to its root. It recurses through buildNext once per nested template.
SceneObject* SceneLoader::buildTemplate(const nlohmann::json& e, const std::string& p, SceneObject* parent, Scene& scene,
                                        Instance& in, std::vector<std::string>& stack, std::size_t& built) {
    LoadContext& cx = in.cx;
    for (auto& [k, v] : e.items())
        if (!oneOf(k, kTemplateKeys))
            cx.error(jsonPointerChild(p, k), "key \"" + k + "\" cannot be set on a template instance (allowed: " + listOf(kTemplateKeys) + ")");
    // The key must exist, which buildObject has checked: operator[] on a const object does not add
    // a missing one.
    const auto& t = e["template"];
    if (!t.is_string()) {
        cx.error(jsonPointerChild(p, "template"), "expected a template file path, got " + describeJson(t));
        return nullptr;
    }
    std::string file = t.get<std::string>();
    // The stack holds the files now being built, from the outermost in. If A uses B and B uses A,
    // it holds the scene, A and B when A comes up again.
    if (std::find(stack.begin(), stack.end(), file) != stack.end()) {
        cx.error(jsonPointerChild(p, "template"), "template \"" + file + "\" includes itself");
        return nullptr;
    }
    // The first entry is the file the load began with, so 32 templates fit below it and the 33rd
    // is refused.
    if (stack.size() > kMaxTemplateDepth) {
        cx.error(jsonPointerChild(p, "template"),
                 "templates nested deeper than " + std::to_string(kMaxTemplateDepth) + " (\"" + file + "\" is one too many)");
        return nullptr;
    }
    std::string error;
    // A file read before is known to be good; a new one must lie in the content folder.
    if (!cache_.count(file) && !contentFile(contentDir_, file, error)) {
        cx.error(jsonPointerChild(p, "template"), "template file \"" + file + "\" " + error);
        return nullptr;
    }
    const nlohmann::json* doc = readFile(file, error);
    if (!doc) {
        cx.error(jsonPointerChild(p, "template"), error);
        return nullptr;
    }
    // Exactly one root, because the entry stands for one object and its overrides need a single
    // target.
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() || (*doc)["objects"].size() != 1) {
        cx.error(jsonPointerChild(p, "template"), "template \"" + file + "\" must hold exactly one root object");
        return nullptr;
    }
    // The template's own references resolve inside the copy, wherever it is placed. A copy
    // is built whole, in one step of a build.
    Instance inner;
    // Must be set before beginFile, which would otherwise take the copy for a load of its own with
    // a fresh limit.
    inner.top = in.top;
    stack.push_back(file);
    if (beginFile(file, *doc, parent, scene, inner)) {
        while (!inner.work.empty()) built += buildNext(inner, stack);
        // Runs before the name override below, so a reference inside the template still finds its
        // root by the name the template wrote. The resolver refers to `inner`, so the fixups
        // cannot wait any longer than this.
        finishFile(inner);
    }
    // Nothing between push and pop returns early, so the same template can be used again by a
    // sibling.
    stack.pop_back();
    // Each level adds where it used the template, so an error deep inside lists the whole chain
    // outwards.
    for (auto& err : inner.cx.errors) cx.errors.push_back(err + " (template used at " + cx.file + ": " + p + ")");
    if (inner.roots.empty()) return nullptr;
    SceneObject& o = *inner.roots.front();
    // If the template's root is itself a template entry, this replaces the inner path with the
    // outer one.
    o.setTemplatePath(file);
    if (auto n = e.find("name"); n != e.end()) {
        if (n->is_string()) o.setName(n->get<std::string>());
        else cx.error(jsonPointerChild(p, "name"), "expected a string, got " + describeJson(*n));
    }
    if (auto a = e.find("active"); a != e.end()) {
        // Starts from the template's own state instead of true, as the entry overrides the
        // template.
        bool active = o.activeSelf();
        Codec<bool>::read(*a, active, cx, jsonPointerChild(p, "active"));
        o.SetActive(active);
    }
    readTransform(e, p, o, cx);
    return &o;
}

// Adds the listed components in order and fills their fields. A bad entry or field is reported and
// skipped, so the rest is still checked.
void SceneLoader::buildComponents(const nlohmann::json& list, const std::string& p, SceneObject& o, Instance& in) {
    LoadContext& cx = in.cx;
    if (!list.is_array()) {
        cx.error(p, "expected an array of components, got " + describeJson(list));
        return;
    }
    o.reserveComponents(o.components().size() + list.size());
    std::string& cp = in.componentPointer;
    std::string& fp = in.fieldPointer;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        pointerTo(cp, p, i);
        const auto t = c.is_object() ? c.find("type") : c.end();
        // The object test comes first, so that `t` is not dereferenced when the entry has no such
        // member.
        if (!c.is_object() || t == c.end() || !t->is_string()) {
            cx.error(cp, "expected a component object with a \"type\" string, got " + describeJson(c));
            continue;
        }
        const std::string& typeName = t->get_ref<const std::string&>();
        const TypeInfo* type = types().find(typeName);
        // A registered type that is no component, or that cannot be created, is reported just like
        // an unknown name.
        if (!type || !type->isComponent || !type->create) {
            cx.error(jsonPointerChild(cp, "type"), "unknown component type \"" + typeName + "\"");
            continue;
        }
        Component* comp = o.AddComponent(*type);
        // nlohmann::json keeps object keys sorted by default, so fields are read by name order and
        // not in the order of the file.
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type") continue;
            fp.assign(cp);
            fp += '/';
            appendPointerKey(fp, k);
            if (k == "enabled") {
                bool on = true;
                Codec<bool>::read(it.value(), on, cx, fp);
                comp->setEnabled(on);
                continue;
            }
            const FieldInfo* f = type->field(k);
            if (!f) {
                std::string known;
                for (auto& fi : type->fields) known += (known.empty() ? "" : ", ") + fi.name;
                cx.error(fp, "unknown field \"" + k + "\" of " + typeName + (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
                continue;
            }
            f->read(comp, it.value(), cx, fp);
        }
    }
}

// Null clears the reference; a wrong type or a refused path reports an error and leaves it
// unchanged. The file is located but not parsed here, so mistakes in its content show when it is
// instantiated.
void Codec<TemplateRef>::read(const nlohmann::json& j, TemplateRef& out, LoadContext& cx, const std::string& p) {
    if (j.is_null()) {
        out.path.clear();
        return;
    }
    if (!j.is_string()) {
        cx.error(p, "expected a template file path, got " + describeJson(j));
        return;
    }
    std::string path = j.get<std::string>();
    std::string error;
    if (!contentFile(cx.contentDir, path, error)) {
        cx.error(p, "template file \"" + path + "\" " + error);
        return;
    }
    // Kept as written, so another spelling of the same path gets its own entry in the loader's
    // cache.
    out.path = path;
}

}  // namespace engine
