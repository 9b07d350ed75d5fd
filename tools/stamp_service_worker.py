#!/usr/bin/env python3
"""Stamps the web page's service worker with its build.

    stamp_service_worker.py PAGE_FOLDER

PAGE_FOLDER holds the built page and service-worker.js as web/ has it. Every other file in the
folder becomes one of the build's files, with its SHA-256; the build's name is made from those
hashes, so that any change to any file makes a new build (and a new worker, which the browser
then installs in place of the old one).
"""
import hashlib
import json
import pathlib
import re
import sys

WORKER = 'service-worker.js'


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: stamp_service_worker.py PAGE_FOLDER')
    folder = pathlib.Path(sys.argv[1])
    files = {}
    for path in sorted(folder.rglob('*')):
        name = path.relative_to(folder).as_posix()
        if path.is_file() and name != WORKER:
            files[name] = hashlib.sha256(path.read_bytes()).hexdigest()
    build = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    worker = folder / WORKER
    text = worker.read_text()
    text, builds = re.subn(r"^const build = '[^']*';$", f"const build = '{build}';", text,
                           flags=re.M)
    text, lists = re.subn(r"^const build_files = \{\};$",
                          'const build_files = ' + json.dumps(files, indent=2) + ';', text,
                          flags=re.M)
    if builds != 1 or lists != 1:
        sys.exit(f'stamp_service_worker.py: {worker} is not the unstamped worker')
    worker.write_text(text)
    print(f'build {build}: {len(files)} files')


if __name__ == '__main__':
    main()
