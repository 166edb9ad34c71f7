#!/usr/bin/env python3
"""The web build played in a real browser: headless Chromium opens build-web/ from a local server,
the page shows the main menu (screenshot), the bot taps PLAY and plays for 30 s of game time
(screenshot), and the page's console (the trace, written there) must show that the run started, the
runner ran and a hit or a pickup happened. With --native, the native headless build plays the same
seed, and its frame lines must equal the browser's.

Exit codes: 0 passed, 1 failed, 77 skipped (no web build or no Chromium: says which).
"""
import argparse
import base64
import functools
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SKIP = 77
CONSOLE = re.compile(r':INFO:CONSOLE(?:\(\d+\)|:\d+)?\] "(.*)", source: ')


class Site(http.server.SimpleHTTPRequestHandler):
    """Serves the site; takes the page's screenshots (PUT /__shot/NAME.png, a PNG data URL)."""

    shots_dir = None
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm'}

    def do_PUT(self):
        m = re.fullmatch(r'/__shot/([A-Za-z0-9_-]{1,40})\.png', self.path)
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(min(length, 64 << 20))
        prefix = b'data:image/png;base64,'
        if not m or not self.shots_dir or not body.startswith(prefix):
            self.send_error(400)
            return
        with open(os.path.join(self.shots_dir, m.group(1) + '.png'), 'wb') as f:
            f.write(base64.b64decode(body[len(prefix):]))
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def find_chromium():
    for name in [os.environ.get('CHROMIUM'), 'chromium', 'chromium-browser', 'google-chrome']:
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def browser_run(chromium, url, profile, timeout, on_line):
    """Opens url in headless Chromium; calls on_line(text) per console message until it returns
    True (done) or the time is up. Returns the console lines and whether it finished."""
    flags = ['--headless=new', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--disable-quic', '--user-data-dir=' + profile,
             '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--enable-logging=stderr', '--window-size=540,1200', '--autoplay-policy=no-user-gesture-required',
             '--disable-renderer-backgrounding', '--disable-background-timer-throttling']
    if os.geteuid() == 0:
        flags.append('--no-sandbox')  # Chromium refuses to run as root inside its sandbox
    proc = subprocess.Popen([chromium, *flags, url], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    lines, done = [], threading.Event()

    def read():
        for raw in proc.stderr:
            m = CONSOLE.search(raw.decode('utf-8', 'replace'))
            if m:
                text = m.group(1)
                lines.append(text)
                if on_line(text):
                    done.set()
        done.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    finished = done.wait(timeout) and proc.poll() is None
    try:
        os.killpg(proc.pid, signal.SIGTERM)  # the browser and its helpers: the group it leads
        proc.wait(10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    reader.join(5)
    return lines, finished


def frame_lines(lines):
    return [l for l in lines if l.startswith('{"frame":') and '"event":' not in l]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--site', required=True, help='the web build (build-web/)')
    ap.add_argument('--native', help='the native canopy-dash, to compare frame lines with')
    ap.add_argument('--out', help='where the screenshots and console go (default: a temporary folder)')
    ap.add_argument('--seed', type=int, default=7)
    ap.add_argument('--seconds', type=float, default=30.0, help='game time played in the browser')
    ap.add_argument('--timeout', type=float, default=600.0, help='wall time allowed to the browser')
    a = ap.parse_args()

    if not os.path.isfile(os.path.join(a.site, 'canopy-dash.wasm')):
        print(f'SKIP: no web build in {a.site} (build it with scripts/web)')
        return SKIP
    chromium = find_chromium()
    if not chromium:
        print('SKIP: no Chromium on PATH (apt-get install chromium, or set CHROMIUM)')
        return SKIP

    out = a.out or tempfile.mkdtemp(prefix='canopy-web-')
    os.makedirs(out, exist_ok=True)
    for old in ('menu.png', 'run.png'):
        if os.path.exists(os.path.join(out, old)):
            os.remove(os.path.join(out, old))
    Site.shots_dir = out
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Site, directory=a.site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]

    frames = int(round(a.seconds * 60))
    # Every frame is 1/60 s of game time (the frame-time benchmark's stepping), so the run is the
    # same run as the native headless one; the page still draws every frame, at 540x960.
    args = f'--seed {a.seed} --autoplay --bench-frames {frames} --trace /dev/stdout --width 540 --height 960'
    query = urllib.parse.urlencode([('args', args), ('shot', 'menu@0.6'), ('shot', f'run@{a.seconds * 0.6:.2f}'),
                                    ('show-store', '1')])
    url = f'http://127.0.0.1:{port}/index.html?{query}'
    print(f'browser: {chromium} on {url}')

    failures = []
    start = time.monotonic()
    ended = lambda t: t.startswith(('canopy-web: exit', 'canopy-web: abort', 'Uncaught'))
    with tempfile.TemporaryDirectory(prefix='canopy-web-profile-') as profile:
        lines, finished = browser_run(chromium, url, profile, a.timeout, ended)
        wall = time.monotonic() - start
        # The page opened again in the same browser profile: the progress is still there.
        again = urllib.parse.urlencode([('args', f'--seed {a.seed} --bench-frames 10 --width 540 --height 960'),
                                        ('show-store', '1')])
        reload_lines, _ = browser_run(chromium, f'http://127.0.0.1:{port}/index.html?{again}', profile, 120, ended)
    # Touch, through the page's own touch events and SDL: a tap on PLAY, then a swipe to the left.
    touch_query = urllib.parse.urlencode([('args', f'--seed {a.seed} --bench-frames 600 --trace /dev/stdout --width 540 --height 960'),
                                          ('touch', 'tap:270,782@1.5'), ('touch', 'swipe:270,700:90,700@7')])
    with tempfile.TemporaryDirectory(prefix='canopy-web-profile-') as profile:
        touch_lines, _ = browser_run(chromium, f'http://127.0.0.1:{port}/index.html?{touch_query}', profile, 300, ended)
    server.shutdown()
    with open(os.path.join(out, 'console.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')

    def check(ok, what):
        print(('ok    ' if ok else 'FAIL  ') + what)
        if not ok:
            failures.append(what)

    check(finished, f'the page ran {frames} frames and the game ended (in {wall:.1f} s of wall time)')
    check(any(l == 'canopy-web: exit 0' for l in lines), 'the game ended with exit code 0')
    uncaught = [l for l in lines if l.startswith('Uncaught')]
    check(not uncaught, 'no error escaped to the page' + (f' ({uncaught[0][:200]})' if uncaught else ''))
    menu = [l for l in lines if l.startswith('canopy-web: menu shown')]
    check(bool(menu), 'the main menu was shown' + (f' ({menu[0][len("canopy-web: menu shown "):]})' if menu else ''))
    frames_seen = frame_lines(lines)
    events = []
    for l in lines:
        if '"event":' in l:
            try:
                events.append(json.loads(l))
            except ValueError:
                pass
    # The benchmark's stepping counts the frames it draws; a frame that changes the scene draws none.
    check(frames <= len(frames_seen) <= frames + 5,
          f'{len(frames_seen)} frame lines in the console ({frames} drawn, and the frames that changed scene)')
    states = [e.get('name') for e in events if e.get('event') == 'state']
    check('OnGameRunning' in states, 'the run started (state OnGameRunning)')
    zs = []
    for l in frames_seen:
        try:
            pos = json.loads(l).get('pos')
            if pos:
                zs.append(pos[2])
        except ValueError:
            pass
    check(bool(zs) and max(zs) - zs[0] > 50, f'the runner ran ({(max(zs) - zs[0]) if zs else 0:.0f} units along the track)')
    touched = [e for e in events if e.get('event') in ('hit', 'pickup')]
    check(bool(touched), f'a hit or a pickup happened ({len(touched)} of them)')
    saved = [l for l in lines if l.startswith('canopy-web: stored ')]
    read_back = [l for l in reload_lines if l.startswith('canopy-web: stored ')]
    check(bool(saved) and saved[-1] != 'canopy-web: stored (none)' and bool(read_back) and read_back[0] == saved[-1],
          'the progress saved in the browser is read back when the page opens again' +
          (f' ({saved[-1][len("canopy-web: stored "):][:120]})' if saved else ''))
    touch_states, touch_lanes = [], []
    for l in touch_lines:
        try:
            j = json.loads(l)
        except ValueError:
            continue
        if j.get('event') == 'state':
            touch_states.append(j.get('name'))
        elif 'lane' in j and j.get('t', 0) >= 7:
            touch_lanes.append(j['lane'])
    check('OnGameRunning' in touch_states, 'a touch on PLAY started a run')
    check(-1 in touch_lanes, 'a swipe to the left moved the runner to the left lane')
    for shot in ('menu', 'run'):
        path = os.path.join(out, shot + '.png')
        check(os.path.isfile(path) and os.path.getsize(path) > 10_000, f'screenshot {path}')
    bench = [l for l in lines if l.startswith('p50=') or l.startswith('frames=')]
    if bench:
        print('browser frame times: ' + ' '.join(bench))

    if a.native:
        with tempfile.TemporaryDirectory(prefix='canopy-web-native-') as tmp:
            trace = os.path.join(tmp, 'trace.jsonl')
            env = {**os.environ, 'SDL_AUDIODRIVER': 'dummy', 'XDG_RUNTIME_DIR': os.environ.get('XDG_RUNTIME_DIR', '/tmp')}
            r = subprocess.run([a.native, '--headless', '--seed', str(a.seed), '--autoplay', '--frames', str(len(frames_seen)),
                                '--width', '540', '--height', '960', '--data-dir', os.path.join(tmp, 'data'),
                                '--trace', trace], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            native = []
            if r.returncode == 0:
                with open(trace) as f:
                    native = frame_lines(l.rstrip('\n') for l in f)
            check(r.returncode == 0, f'the native headless run (exit code {r.returncode})')
        same = 0
        while same < min(len(native), len(frames_seen)) and native[same] == frames_seen[same]:
            same += 1
        check(same == len(native) == len(frames_seen),
              f'the browser and the native headless build give the same frame lines ({same} of {len(native)} equal)')
        if same < min(len(native), len(frames_seen)):
            print('  native : ' + native[same][:400])
            print('  browser: ' + frames_seen[same][:400])

    print(f'console and screenshots in {out}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
