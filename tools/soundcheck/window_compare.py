#!/usr/bin/python3
"""Each channel of a module alone, in our player and in xmp, against
openmpt123, window by window.

usage: window_compare.py CPZ MODULE... [--replay=book|tracker|tracker-linear]
                         [--seconds=90] [--window=8] [--verbose]

For every module and channel a solo copy is made as solo_compare.py makes
it (the other channels keep only the effects that steer the song). The copy
is rendered for the first SECONDS (+2) seconds at 44100 Hz mono without
interpolation by `CPZ module render --replay=...` (the book replay's output
runs at the interrupt rate, 44192 Hz), by openmpt123 (subsong 0, played
once, no ramping, no Amiga resampler) and by xmp (ProTracker mode, nearest).

Each render gives a loudness envelope: the RMS of 100 ms windows every
10 ms. The first SECONDS are cut into windows of WINDOW seconds; each
window of our envelope (and of xmp's) is aligned on its own with
openmpt's, the lag (within 2.5 s) that gives the highest correlation, and
that correlation is the window's figure. Windows where openmpt and the
other player are both silent, or both steady (a flat envelope), are left
out; a channel is audible when openmpt's render of it is not silent.

Per audible channel it prints the worst window of ours and of xmp (and with
--verbose every window): "ours / xmp", ours marked * where it is more than
0.02 below xmp's.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from solo_compare import load_module, read_wav, solo_copy  # noqa: E402

RATE = 44100
HOP = 0.010        # seconds between envelope points
SPAN = 0.100       # seconds of each RMS window
MAX_LAG = 2.5      # seconds


def envelope(signal, rate):
    hop, span = int(round(rate * HOP)), int(round(rate * SPAN))
    if len(signal) < span:
        return np.zeros(1)
    sq = np.concatenate([[0.0], np.cumsum(signal * signal)])
    starts = np.arange(0, len(signal) - span + 1, hop)
    return np.sqrt((sq[starts + span] - sq[starts]) / span)


def steady(x):
    return x.std() <= 0.02 * max(x.mean(), 1e-9) or x.max() < 1e-4


def window_figure(theirs, other, a, b):
    """Best correlation of other against theirs[a:b], other shifted."""
    ref = theirs[a:b]
    lag = int(MAX_LAG / HOP)
    best = -1.0
    silent_ref = ref.max() < 1e-4
    for k in range(-lag, lag + 1):
        lo, hi = a + k, b + k
        if lo < 0 or hi > len(other):
            continue
        seg = other[lo:hi]
        if silent_ref and seg.max() < 1e-4:
            return None
        if steady(ref) and steady(seg):
            return None
        if ref.std() == 0 or seg.std() == 0:
            continue
        best = max(best, float(np.corrcoef(ref, seg)[0, 1]))
    return best


def render_all(cpz, solo, d, replay, seconds):
    ours = os.path.join(d, 'ours.wav')
    if subprocess.run([cpz, 'module', 'render', solo, ours, f'--rate={RATE}', f'--seconds={seconds + 2}',
                       f'--replay={replay}'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
        return None
    mpt = os.path.join(d, 'mpt.wav')
    subprocess.run(['openmpt123', '--render', '--subsong', '0', '--repeat', '0', '--samplerate', str(RATE),
                    '--channels', '1', '--no-float', '--filter', '1', '--ramping', '0', '--end-time',
                    str(seconds + 2), '--ctl', 'render.resampler.emulate_amiga=0', '--output-type', 'wav',
                    '--force', '-q', solo], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.replace(solo + '.wav', mpt)
    xmp = os.path.join(d, 'xmp.wav')
    subprocess.run(['xmp', '-q', '-f', str(RATE), '-m', '-i', 'nearest', '-e', 'protracker', '-t',
                    str(seconds + 2), '-o', xmp, solo], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    out = []
    for path in (ours, mpt, xmp):
        signal, rate = read_wav(path)
        out.append(envelope(signal, rate))
    return out


def compare(cpz, path, ch, replay, seconds, window):
    data, _, _, patterns = load_module(path)
    with tempfile.TemporaryDirectory() as d:
        solo = os.path.join(d, 'solo.mod')
        open(solo, 'wb').write(solo_copy(data, patterns, ch))
        envs = render_all(cpz, solo, d, replay, seconds)
    if envs is None:
        return None
    ours, mpt, xmp = envs
    if mpt.max() < 1e-3:
        return 'silent'
    step = int(window / HOP)
    last = min(int(seconds / HOP), len(mpt))
    rows = []
    for a in range(0, last - step + 1, step):
        o = window_figure(mpt, ours, a, a + step)
        x = window_figure(mpt, xmp, a, a + step)
        rows.append((a * HOP, o, x))
    return rows


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    opts = dict(a[2:].split('=', 1) for a in sys.argv[1:] if a.startswith('--') and '=' in a)
    verbose = '--verbose' in sys.argv
    if len(args) < 2:
        print(__doc__)
        return 2
    replay = opts.get('replay', 'tracker')
    seconds, window = int(opts.get('seconds', 90)), float(opts.get('window', 8))
    cpz, modules = args[0], args[1:]
    print(f'replay {replay}, {seconds} s, windows of {window:g} s: worst window, ours / xmp, against openmpt123')
    for path in modules:
        cells = []
        for ch in range(4):
            rows = compare(cpz, path, ch, replay, seconds, window)
            if rows is None:
                cells.append('not loaded')
                continue
            if rows == 'silent':
                cells.append('silent')
                continue
            o = [r[1] for r in rows if r[1] is not None]
            x = [r[2] for r in rows if r[2] is not None]
            wo, wx = (min(o) if o else float('nan')), (min(x) if x else float('nan'))
            mark = '*' if wo < wx - 0.02 else ''
            cells.append(f'{wo:.3f}{mark} / {wx:.3f}')
            if verbose:
                for t, a, b in rows:
                    fa = '-' if a is None else f'{a:.3f}'
                    fb = '-' if b is None else f'{b:.3f}'
                    print(f'    {os.path.basename(path)} ch {ch + 1} {t:5.0f} s  ours {fa}  xmp {fb}')
        print(f'| {os.path.basename(path)} | ' + ' | '.join(cells) + ' |', flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
