#!/usr/bin/env python3
"""Stages the manual's page sources for pagrell, filling in what the build generates.

Usage: stage.py SOURCE STAGE --sorvex PROGRAM [--fragment NAME=FILE]... [--commands FILE]
                [--tool NAME=PROGRAM[,ARGUMENT]...]...

Every file below SOURCE (but the generators, the tests, this script and the CMake file) is written to
the same place below STAGE, and only when its staged content would change, so that pagrell,
which rebuilds a page only when its source is newer than its output, rebuilds only what a
change touches. In the pages:
  <generated name="NAME"/>  becomes the fragment file given for NAME (the menus page);
  <commands names="A B"/>   becomes a table of the commands named, each with its place in
                            the menus, its keys and what it does, from the command list
                            the IDE's command table writes (menupage);
  <options tool="NAME"/>    becomes the usage line and a table of the options that the
                            tool's own usage text prints (the tool run with its ARGUMENTs);
  <sample file="PATH"/>     becomes the C-like source PATH (below SOURCE) coloured by sorvex;
  <source file="PATH"/>     becomes the source PATH as it is, for the other languages.
The samples are the files themselves (the example solution among them), so that what a
page shows is what runs.
"""

import argparse
import html
import os
import re
import subprocess
import sys
import tempfile

SKIPPED = {"generators", "tests", "stage.py", "CMakeLists.txt"}
PLACEHOLDER = re.compile(
    r'<(generated|options|sample|source|commands) (name|tool|file|names)="([^"]+)"\s*/>')


def usage_text(program, arguments):
    run = subprocess.run([program] + arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), check=False)
    return run.stdout.decode("latin-1")


def parse_usage(text):
    """The usage line and the (option, meaning) rows of a tool's usage text.

    An option row starts with "-" after its indent; its meaning stands after the first run
    of two or more blanks, or, where the option fills its column, after the option and the
    words that name its argument (quoted, bracketed or angled). A line that only continues
    the meaning above it is indented past the options."""
    usage = ""
    rows = []
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("Usage:"):
            usage = stripped
            continue
        if stripped.startswith("-"):
            parts = re.split(r"\s{2,}", stripped, maxsplit=1)
            if len(parts) == 2:
                rows.append([parts[0], parts[1]])
                continue
            words = stripped.split(" ")
            option = [words[0]]
            rest = words[1:]
            while rest and rest[0][:1] in ("'", "[", "<"):
                option.append(rest.pop(0))
            rows.append([" ".join(option), " ".join(rest)])
        elif rows and stripped and line.startswith(" " * 8) and not stripped.endswith(":"):
            rows[-1][1] += " " + stripped
        elif not stripped and rows:
            # The options end at the first empty line after them.
            break
    return usage, rows


def options_html(program, arguments):
    usage, rows = parse_usage(usage_text(program, arguments))
    if not rows:
        raise SystemExit(f"stage.py: {program} printed no options")
    out = []
    if usage:
        out.append(f'<pre class="usage">{html.escape(usage, quote=False)}</pre>')
    out.append('<table class="options">')
    out.append("<tr><th>Option</th><th>Meaning</th></tr>")
    for option, meaning in rows:
        out.append(f"<tr><td><code>{html.escape(option, quote=False)}</code></td>"
                   f"<td>{html.escape(meaning, quote=False)}</td></tr>")
    out.append("</table>")
    return "\n".join(out)


def sample_html(sorvex, path):
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "sample.html")
        run = subprocess.run([sorvex, path, output], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, check=False)
        if run.returncode != 0:
            raise SystemExit(f"stage.py: sorvex failed on {path}: {run.stdout.decode()}")
        with open(output, encoding="ascii") as f:
            text = f.read()
    body = text[len("<html><pre>"):-len("</pre></html>")]
    # A pre that starts with text is written back by pagrell's XML writer as it is; one
    # that starts with an element would get indentation inside the code.
    return f'<pre class="sample">\n{body}</pre>'


def read_commands(path):
    import xml.etree.ElementTree as tree
    return {c.get("name"): c for c in tree.parse(path).getroot().iter("command")}


def commands_html(commands, names, page):
    out = ['<table class="commands">',
           "<tr><th>Command</th><th>Keys</th><th>What it does</th></tr>"]
    for name in names.split():
        if name not in commands:
            raise SystemExit(f"stage.py: {page}: no command named {name}")
        c = commands[name]
        cells = [c.get("place"), c.get("keys"), c.get("tip")]
        out.append("<tr>" + "".join(f"<td>{html.escape(cell, quote=False)}</td>"
                                    for cell in cells) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    partial = path + ".partial"
    with open(partial, "wb") as f:
        f.write(data)
    os.replace(partial, path)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("stage")
    parser.add_argument("--sorvex", required=True)
    parser.add_argument("--fragment", action="append", default=[])
    parser.add_argument("--tool", action="append", default=[])
    parser.add_argument("--commands")
    parser.add_argument("--stamp")
    options = parser.parse_args()

    fragments = dict(item.split("=", 1) for item in options.fragment)
    tools = {}
    for item in options.tool:
        name, command = item.split("=", 1)
        words = command.split(",")
        tools[name] = (words[0], words[1:])
    cache = {}
    commands = read_commands(options.commands) if options.commands else {}

    def replace(match, page):
        kind, value = match.group(1), match.group(3)
        key = (kind, value)
        if key not in cache:
            if kind == "generated":
                if value not in fragments:
                    raise SystemExit(f"stage.py: {page}: no fragment named {value}")
                with open(fragments[value], encoding="utf-8") as f:
                    cache[key] = f.read()
            elif kind == "options":
                if value not in tools:
                    raise SystemExit(f"stage.py: {page}: no tool named {value}")
                cache[key] = options_html(*tools[value])
            elif kind == "commands":
                if not commands:
                    raise SystemExit(f"stage.py: {page}: no command list given")
                cache[key] = commands_html(commands, value, page)
            elif kind == "sample":
                cache[key] = sample_html(options.sorvex, os.path.join(options.source, value))
            else:
                with open(os.path.join(options.source, value), encoding="utf-8") as f:
                    text = html.escape(f.read(), quote=False)
                cache[key] = f'<pre class="sample">\n{text}</pre>'

        return cache[key]

    changed = 0
    for folder, subfolders, files in os.walk(options.source):
        relative = os.path.relpath(folder, options.source)
        if relative == ".":
            subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED)
            files = [f for f in files if f not in SKIPPED]
        for name in sorted(files):
            source = os.path.join(folder, name)
            target = os.path.normpath(os.path.join(options.stage, relative, name))
            with open(source, "rb") as f:
                data = f.read()
            if name.endswith(".htm"):
                text = data.decode("utf-8")
                text = PLACEHOLDER.sub(lambda m, page=source: replace(m, page), text)
                data = text.encode("utf-8")
            changed += write_if_changed(target, data)
    if options.stamp:
        with open(options.stamp, "w", encoding="utf-8") as f:
            f.write(f"{changed} files staged\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
