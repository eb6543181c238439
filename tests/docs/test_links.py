"""Every relative link and image of README.md and docs/*.md points at a file that exists, and
every #anchor at a heading of the page it names."""
import pathlib
import re
import unicodedata

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGES = [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]

FENCE = re.compile(r"^\s*```.*?^\s*```[^\n]*$", re.S | re.M)
CODE_SPAN = re.compile(r"`[^`]*`")
# [text](target) and ![alt](target); the text may hold brackets of its own and run over lines.
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")


def prose(text):
    """The text without code blocks and code spans, whose brackets are no links."""
    text = FENCE.sub("", text)
    return CODE_SPAN.sub(lambda m: "x" * len(m.group()), text)


def slug(heading):
    """The anchor a heading gets where the pages are read: lower case, punctuation dropped,
    blanks to hyphens."""
    text = heading.strip().lower()
    text = "".join(c for c in text if c in " -_" or unicodedata.category(c)[0] in "LN")
    return text.replace(" ", "-")


def anchors(page):
    seen, found = {}, set()
    for line in FENCE.sub("", page.read_text()).splitlines():
        m = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if m:
            base = slug(m.group(1))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
    return found


def broken_links(page):
    """Each link of page that does not resolve, with the reason."""
    broken = []
    for target in LINK.findall(prose(page.read_text())):
        if re.match(r"[a-z][a-z0-9+.-]*:", target):  # http:, mailto: and the like
            continue
        path, _, anchor = target.partition("#")
        file = (page.parent / path).resolve() if path else page
        if not file.exists():
            broken.append(f"{target}: no file {file}")
        elif anchor and file.suffix == ".md" and anchor not in anchors(file):
            broken.append(f"{target}: no heading #{anchor} in {file.name}")
    return broken


@pytest.mark.parametrize("page", PAGES, ids=lambda p: str(p.relative_to(ROOT)))
def test_every_relative_link_resolves(page):
    assert broken_links(page) == []


def test_every_docs_page_is_linked_from_the_readme():
    linked = {(ROOT / t.partition("#")[0]).resolve()
              for t in LINK.findall(prose((ROOT / "README.md").read_text()))}
    assert [p.name for p in PAGES[1:] if p not in linked] == []


def test_broken_links_and_anchors_are_found(tmp_path):
    (tmp_path / "other.md").write_text("# Other page\n\n## Pictures: `--plot FILE`\n")
    page = tmp_path / "page.md"
    page.write_text(
        "See [it](other.md#pictures---plot-file), [a\nwrapped link](other.md), [`code`](other.md)\n"
        "and ![a picture](missing.svg), [gone](nowhere.md), [bad](other.md#no-such-heading),\n"
        "[here](#nothing-here), [web](https://example.org/x.md).\n\n"
        "```sh\necho [not](a-link.md)\n```\n`[nor](this.md)`\n")
    assert broken_links(page) == [
        f"missing.svg: no file {(tmp_path / 'missing.svg').resolve()}",
        f"nowhere.md: no file {(tmp_path / 'nowhere.md').resolve()}",
        "other.md#no-such-heading: no heading #no-such-heading in other.md",
        "#nothing-here: no heading #nothing-here in page.md",
    ]
