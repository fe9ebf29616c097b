#!/usr/bin/env python3
"""A template service for the tests: HTTPS on 127.0.0.1 with a throwaway CA.

    fake_service.py DIR

At start it makes DIR/ca.pem (the CA to trust) and the server certificate
(IP 127.0.0.1 in its subject alternative name) with the openssl CLI, listens
on a free port and writes it to DIR/port. It runs until it is terminated.

Its behaviour comes from DIR/scenario.json, read afresh for every request, so
a test may change it between calls:

    key, iv            the signing key and vector (16 ASCII characters each)
    app_id, app_secret, grand_type
                       the credentials it accepts
    token              prefix of the tokens it issues: PREFIX-1, PREFIX-2, ...
    refusal            {"code": .., "message": ..} of a refused sign-in
    token_reply        optional: the raw body of every token reply instead
    token_status       optional (default 200): the HTTP status of token replies
                       (502 with an HTML token_reply: a failing gateway)
    healthy_tokens     optional: token_reply and token_status apply only after
                       this many token requests have been answered as usual
    check_token        optional (default true): template calls need the last
                       issued token in "X-Access-Token"
    types              the raw body of the type list reply
    condition          the raw body of the template query reply; "{base}"
                       stands for https://127.0.0.1:PORT
    documents          {NAME: text} served at /docs/NAME
    redirects          {NAME: location} answered at /docs/NAME with 302
    failures           {NAME: [STATUS, BODY]} answered at /docs/NAME with that
                       HTTP status and body (an error page)
    stalls             {NAME: SECONDS} at /docs/NAME: waits that long, then
                       answers 200 with an empty body
    huge               {NAME: [BYTES, ANNOUNCED]} at /docs/NAME: BYTES bytes of
                       "a", with a Content-Length only when ANNOUNCED, so the
                       client learns the size from the header or as it reads
    huge_types         optional: BYTES, the type list reply is then a JSON
                       object {"code":200,"result":"aaa..."} of that size

Every request is appended to DIR/requests.jsonl as one JSON object: method,
path, headers (name and value pairs in their order), body, and for token
requests the decrypted query ("sign_query", null when the signature is bad).
"""

import http.server
import json
import os
import re
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

TOKEN_PATH = "/pos/third/token"
TYPES_PATH = "/pos/third/template/type/list"
QUERY_PATH = "/pos/posIsvTemplate/queryIsvRelationBrand"
DOCS_PREFIX = "/docs/"
# The reply to a template call whose access token is not the one last issued.
TOKEN_EXPIRED = json.dumps({"code": 401, "message": "令牌已失效", "result": None}, ensure_ascii=False)


def run(*command, cwd):
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(directory):
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("openssl", "req", "-x509", *curve, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=orva test CA", "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)
    run("openssl", "req", *curve, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1",
        cwd=directory)
    with open(os.path.join(directory, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
    run("openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext", cwd=directory)


def decrypt_sign(sign, key, iv):
    """The query behind a signature, trailing blanks removed; None when it is not one."""
    if not re.fullmatch(r"(?:[0-9A-F]{32})+", sign or ""):
        return None
    result = subprocess.run(
        ["openssl", "enc", "-d", "-aes-128-cbc", "-nopad", "-K", key.encode().hex(), "-iv", iv.encode().hex()],
        input=bytes.fromhex(sign), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if result.returncode != 0:
        return None
    try:
        return result.stdout.decode("utf-8").rstrip(" ")
    except UnicodeDecodeError:
        return None


class Service(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, directory):
        super().__init__(("127.0.0.1", 0), Handler)
        self.directory = directory
        self.lock = threading.Lock()
        self.issued = 0
        self.token_requests = 0
        self.current_token = None

    def scenario(self):
        with open(os.path.join(self.directory, "scenario.json"), encoding="utf-8") as f:
            return json.load(f)

    def log(self, entry):
        with self.lock:
            with open(os.path.join(self.directory, "requests.jsonl"), "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_request("GET")

    def do_POST(self):
        self.handle_request("POST")

    def stream(self, size, announced):
        """Sends size bytes of "a" in chunks; a client that stops reading ends it."""
        self.send_response(200)
        if announced:
            self.send_header("Content-Length", str(size))
        self.end_headers()
        chunk = b"a" * 65536
        try:
            while size > 0:
                self.wfile.write(chunk[:size])
                size -= min(size, len(chunk))
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass
        self.close_connection = True

    def reply(self, status, body, headers=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_request(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        url = urllib.parse.urlsplit(self.path)
        entry = {"method": method, "path": url.path, "headers": [[k, v] for k, v in self.headers.items()],
                 "body": body}
        scenario = self.server.scenario()
        try:
            status, reply, headers = self.route(method, url, scenario, entry)
        finally:
            self.server.log(entry)
        if status == "stream":
            self.stream(*reply)
            return
        self.reply(status, reply, headers)

    def token_in_force(self, scenario):
        if not scenario.get("check_token", True):
            return True
        with self.server.lock:
            current = self.server.current_token
        return current is not None and self.headers.get("X-Access-Token") == current

    def route(self, method, url, scenario, entry):
        base = "https://127.0.0.1:%d" % self.server.server_address[1]
        if method == "GET" and url.path == TOKEN_PATH:
            with self.server.lock:
                self.server.token_requests += 1
                healthy = self.server.token_requests <= scenario.get("healthy_tokens", 0)
            if healthy:
                scenario = {k: v for k, v in scenario.items() if k not in ("token_reply", "token_status")}
            return scenario.get("token_status", 200), self.token_reply(url, scenario, entry), ()
        if method == "GET" and url.path == TYPES_PATH:
            if not self.token_in_force(scenario):
                return 200, TOKEN_EXPIRED, ()
            if "huge_types" in scenario:
                padding = scenario["huge_types"] - len('{"code":200,"result":""}')
                return 200, '{"code":200,"result":"' + "a" * padding + '"}', ()
            return 200, scenario.get("types", ""), ()
        if method == "POST" and url.path == QUERY_PATH:
            if not self.token_in_force(scenario):
                return 200, TOKEN_EXPIRED, ()
            return 200, scenario.get("condition", "").replace("{base}", base), ()
        if method == "GET" and url.path.startswith(DOCS_PREFIX):
            name = url.path[len(DOCS_PREFIX):]
            redirects = scenario.get("redirects", {})
            if name in redirects:
                return 302, "", [("Location", redirects[name].replace("{base}", base))]
            failures = scenario.get("failures", {})
            if name in failures:
                return failures[name][0], failures[name][1], [("Content-Type", "text/html")]
            stalls = scenario.get("stalls", {})
            if name in stalls:
                time.sleep(stalls[name])
                return 200, "", ()
            huge = scenario.get("huge", {})
            if name in huge:
                return "stream", (huge[name][0], huge[name][1]), ()
            documents = scenario.get("documents", {})
            if name in documents:
                return 200, documents[name], ()
        return 404, "not found", ()

    def token_reply(self, url, scenario, entry):
        sign = urllib.parse.parse_qs(url.query).get("sign", [""])[0]
        query = decrypt_sign(sign, scenario["key"], scenario["iv"])
        entry["sign_query"] = query
        if "token_reply" in scenario:
            return scenario["token_reply"]
        now_ms = int(time.time() * 1000)
        fields = re.fullmatch(r"app_id=(.*)&app_secret=(.*)&grand_type=(.*)&timestamp=(\d+)", query or "")
        if fields is None or abs(int(fields.group(4)) - now_ms // 1000) > 600:
            return json.dumps({"success": False, "code": 500, "message": "签名错误", "result": "",
                               "timestamp": now_ms}, ensure_ascii=False)
        if fields.groups()[:3] != (scenario["app_id"], scenario["app_secret"], scenario["grand_type"]):
            refusal = scenario.get("refusal", {"code": 401, "message": "应用密钥错误"})
            return json.dumps({"success": False, "code": refusal["code"], "message": refusal["message"],
                               "result": "", "timestamp": now_ms}, ensure_ascii=False)
        with self.server.lock:
            self.server.issued += 1
            self.server.current_token = "%s-%d" % (scenario.get("token", "TK"), self.server.issued)
            token = self.server.current_token
        return json.dumps({"success": True, "code": 200, "message": "成功", "result": token,
                           "timestamp": now_ms}, ensure_ascii=False)


def main():
    directory = sys.argv[1]
    make_certificates(directory)
    service = Service(directory)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(directory, "server.pem"), os.path.join(directory, "server.key"))
    service.socket = context.wrap_socket(service.socket, server_side=True)
    ready = os.path.join(directory, "port.new")
    with open(ready, "w") as f:
        f.write(str(service.server_address[1]))
    os.replace(ready, os.path.join(directory, "port"))
    service.serve_forever()


if __name__ == "__main__":
    main()
