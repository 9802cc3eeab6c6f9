#!/usr/bin/env python3
"""Serves the built site (build/web/site) for a browser: the right types for .wasm, .data, the
manifest and the scripts, no caching of the entry files (the service worker keeps the offline copy),
and the loopback address unless another is asked for.

usage: serve.py SITE_DIR [--host 127.0.0.1] [--port 8080] [--isolated]
--isolated adds the cross-origin isolation headers that a threaded build would need.
"""
import argparse
import functools
import http.server
import os
import socket
import socketserver
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".css": "text/css; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = False
    quiet = False

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def end_headers(self):
        if self.path.split("?")[0] in ("/", "/index.html", "/sw.js", "/manifest.webmanifest"):
            self.send_header("Cache-Control", "no-cache")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, "Not found")
        return None

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def network_addresses():
    """This machine's IPv4 addresses other than the loopback one: those its name resolves to, and
    the one its default route leaves from (a UDP socket's connect sends nothing)."""
    found = set()
    try:
        found.update(info[4][0] for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET))
    except OSError:
        pass
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.connect(("192.0.2.1", 9))
            found.add(probe.getsockname()[0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127.") and a != "0.0.0.0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--isolated", action="store_true")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve.py: no site in {args.site} (scripts/web --build-only makes it)")
    Handler.isolated = args.isolated
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.site)
    with Server((args.host, args.port), handler) as httpd:
        port = httpd.server_address[1]
        print(f"Serving {args.site} on http://{args.host}:{port}/", flush=True)
        if args.host in ("0.0.0.0", ""):
            for address in network_addresses():
                print(f"  from a phone on the same network: http://{address}:{port}/", flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
