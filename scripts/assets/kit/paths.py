# Where generated files go: content/ of the checkout, or SHIPYARD_CONTENT when set (tests
# regenerate into a scratch folder and compare).
import os

CONTENT = os.environ.get("SHIPYARD_CONTENT") or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content"))


def out(rel):
    """The absolute path of `rel` under the content folder, its folder created."""
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def read(rel):
    """The bytes of a generated file (a texture that a model embeds)."""
    with open(os.path.join(CONTENT, rel), "rb") as f:
        return f.read()
