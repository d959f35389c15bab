#!/usr/bin/env python3
"""An example master-data server for Mimbleton and mimbleton-master.

Serves a folder of tables, one NAME.json file each, at the two addresses the game asks:
  /dao/get_rootmaster.php               the folder's RootMaster.json
  /dao/get_master.php?master=NAME       the folder's NAME.json (NAME: letters, digits, _)
and "/" as a page whose Date header sets the game's clock. Each table carries an ETag and
a request that names it gets 304; a client that accepts gzip gets the table packed.
Only the standard library: python3 is all it needs.

Usage: scripts/master-server.py [--port PORT] [--bind ADDRESS] [FOLDER]
  FOLDER defaults to scripts/master-example; PORT to 18765 (0: any free port);
  ADDRESS to 127.0.0.1. The first line on stdout is "serving FOLDER at URL".
"""

import argparse
import gzip
import hashlib
import http.server
import re
import sys
import urllib.parse
from pathlib import Path

# The names the game accepts; anything else never reaches the file system.
NAME = re.compile(r"[A-Za-z0-9_]+\Z")


class MasterHandler(http.server.BaseHTTPRequestHandler):
    server_version = "MimbletonMasterExample/1"
    folder: Path = Path(".")

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/":
            return self.reply(200, b"Mimbleton master data\n", "text/plain; charset=utf-8", send_body)
        if url.path == "/dao/get_rootmaster.php":
            name = "RootMaster"
        elif url.path == "/dao/get_master.php":
            names = urllib.parse.parse_qs(url.query).get("master", [])
            if len(names) != 1 or not NAME.match(names[0]):
                return self.reply(400, b"bad master name\n", "text/plain; charset=utf-8", send_body)
            name = names[0]
        else:
            return self.reply(404, b"not found\n", "text/plain; charset=utf-8", send_body)
        try:
            body = (self.folder / (name + ".json")).read_bytes()
        except (FileNotFoundError, IsADirectoryError):
            return self.reply(404, b"no such table\n", "text/plain; charset=utf-8", send_body)
        etag = '"' + hashlib.sha256(body).hexdigest()[:32] + '"'
        asked = [tag.strip() for tag in self.headers.get("If-None-Match", "").split(",")]
        if etag in asked or "*" in asked:
            return self.reply(304, b"", None, send_body, etag)
        self.reply(200, body, "application/json; charset=utf-8", send_body, etag)

    def reply(self, status, body, content_type, send_body, etag=None):
        packed = body and "gzip" in self.headers.get("Accept-Encoding", "")
        if packed:
            body = gzip.compress(body, mtime=0)
        self.send_response(status)
        if etag:
            self.send_header("ETag", etag)
            # A cache in between keeps the table but asks again each time.
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
        if status != 304:
            if content_type:
                self.send_header("Content-Type", content_type)
            if packed:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body and status != 304:
            self.wfile.write(body)


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description="An example master-data server for Mimbleton.")
    parser.add_argument("folder", nargs="?", default=str(here / "master-example"), help="the folder of NAME.json tables")
    parser.add_argument("--port", type=int, default=18765, help="the port (0: any free one; default 18765)")
    parser.add_argument("--bind", default="127.0.0.1", help="the address to listen on (default 127.0.0.1)")
    options = parser.parse_args()
    folder = Path(options.folder).resolve()
    if not (folder / "RootMaster.json").is_file():
        parser.error(f"{folder} holds no RootMaster.json")
    if not 0 <= options.port <= 65535:
        parser.error("the port must be from 0 to 65535")
    MasterHandler.folder = folder
    with http.server.ThreadingHTTPServer((options.bind, options.port), MasterHandler) as server:
        host, port = server.server_address[:2]
        shown = f"[{host}]" if ":" in host else host
        print(f"serving {folder} at http://{shown}:{port}", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
