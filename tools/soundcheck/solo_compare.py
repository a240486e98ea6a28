#!/usr/bin/python3
"""Compares the reader's module player with openmpt123, channel by channel,
over the whole song.

usage: solo_compare.py CPZ MODULE... [--keep=DIR] [--channels=1234] [--replay=book|tracker] [--verbose]

For every module and channel a solo copy is written: the other channels'
cells are emptied except for the effects that steer the song (B, D, F, E6,
EE), so both players walk the same rows. The copy is rendered by
`CPZ module render --ticks=FILE` (13000 Hz, row b: 13112 Hz mono) and by
openmpt123 (subsong 0, played once, 13112 Hz mono, no interpolation).

The two renders run at different tick rates (ours 51 ticks a second until an
Fxx of 32 or more, openmpt 50 at 125 BPM), so they are compared tick by
tick through the row timeline, not by time: our tick starts come from the
tick trace; openmpt's are the sum of the ticks before, each 2.5 / BPM
seconds, the BPM being 125 until a row's Fxx of 32 or more sets it. The
trace's row sequence (which the libxmp comparison in the tests checks) gives
the rows both players play; openmpt's render length is printed next to the
length this timeline predicts, which shows whether the rows agree.

Per channel it prints:
  env    correlation of the two RMS envelopes (one value per tick), whole song
  dev    their mean difference, openmpt's scaled to our level, over our mean
  worst  the lowest of the same correlation per order position (positions
         where both envelopes vary by more than a fifth of their mean; a
         steady tone only shows the windows' ripple), with that position
  onoff  share of ticks where both are sounding or both silent
  tone   median cosine similarity of the semitone-band spectra of the rows
         where both sound, and the share of those rows above 0.8
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 13000       # our --rate; the output runs at 1193182 / (1193182 div R)
MPT_RATE = 48000    # openmpt's ticks last a whole number of frames; 125 BPM gives 960 here


def load_module(path):
    data = bytearray(open(path, 'rb').read())
    length = data[950]
    orders = list(data[952:952 + 128])
    patterns = max(orders) + 1
    return data, length, orders, patterns


def cell(data, pattern, row, ch):
    at = 1084 + pattern * 1024 + row * 16 + ch * 4
    return at, data[at:at + 4]


def solo_copy(data, patterns, keep):
    out = bytearray(data)
    for p in range(patterns):
        for r in range(64):
            for ch in range(4):
                if ch == keep:
                    continue
                at, c = cell(data, p, r, ch)
                if at + 4 > len(data):
                    continue
                e, x = c[2] & 15, c[3]
                steers = e in (0xB, 0xD, 0xF) or (e == 0xE and x >> 4 in (6, 0xE))
                out[at:at + 4] = bytes([0, 0, e if steers else 0, x if steers else 0])
    return out


def read_wav(path):
    with wave.open(path, 'rb') as w:
        frames = w.readframes(w.getnframes())
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
    if width == 1:
        a = (np.frombuffer(frames, dtype=np.uint8).astype(np.float64) - 128) / 128
    else:
        a = np.frombuffer(frames, dtype='<i2').astype(np.float64) / 32768
    if channels > 1:
        a = a.reshape(-1, channels).mean(axis=1)
    return a, rate


def read_ticks(path):
    rows = [tuple(int(v) for v in line.split()) for line in open(path)]
    return np.array(rows, dtype=np.int64).reshape(-1, 5)


def openmpt_tick_starts(data, orders, ticks, rate):
    """openmpt's tick start frames for the trace's ticks."""
    bpm, t, starts = 125.0, 0.0, []
    for frame, pos, row, tick_in_row, _ in ticks:
        if tick_in_row == 0:
            pattern = orders[pos & 127]
            for ch in range(4):
                at, c = cell(data, pattern, row & 63, ch)
                if at + 4 <= len(data) and c[2] & 15 == 0xF and c[3] >= 32:
                    bpm = float(c[3])
        starts.append(t)
        t += int(rate * 2.5 / bpm)   # whole frames a tick, as openmpt renders them
    return np.array(starts + [t])


def window_rms(signal, starts):
    out = np.zeros(len(starts) - 1)
    for i in range(len(starts) - 1):
        a, b = int(round(starts[i])), int(round(starts[i + 1]))
        seg = signal[a:b]
        out[i] = np.sqrt(np.mean(seg * seg)) if len(seg) else 0.0
    return out


BANDS = 440.0 * 2 ** ((np.arange(36, 103) - 69 - 0.5) / 12)   # band edges, 65 Hz to 5.9 kHz
FFT = 16384


def band_spectrum(seg, rate):
    if len(seg) < 64:
        return None
    seg = seg[:FFT] * np.hanning(min(len(seg), FFT))
    power = np.abs(np.fft.rfft(seg, FFT)) ** 2
    freqs = np.fft.rfftfreq(FFT, 1.0 / rate)
    idx = np.searchsorted(freqs, BANDS)
    sums = np.add.reduceat(power, idx)[:-1] if idx[-1] < len(power) else None
    if sums is None:
        return None
    return np.sqrt(sums)


def varies(x):
    """An envelope that changes by more than the tick windows' own ripple."""
    return x.mean() > 0 and np.std(x) > 0.2 * x.mean()


def corr(a, b):
    if len(a) < 3 or np.std(a) == 0 or np.std(b) == 0:
        return None
    return float(np.corrcoef(a, b)[0, 1])


REPLAY = 'book'    # --replay= of our render


def compare(cpz, path, ch, keep):
    data, length, orders, patterns = load_module(path)
    name = os.path.splitext(os.path.basename(path))[0]
    d = os.path.join(keep, f'{name}-{ch + 1}')
    os.makedirs(d, exist_ok=True)
    solo = os.path.join(d, 'solo.mod')
    open(solo, 'wb').write(solo_copy(data, patterns, ch))
    ours_wav, ticks_path = os.path.join(d, 'ours.wav'), os.path.join(d, 'ours.ticks')
    if subprocess.run([cpz, 'module', 'render', solo, ours_wav, f'--rate={RATE}', f'--ticks={ticks_path}',
                       f'--replay={REPLAY}'],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        return {'module': name, 'skipped': 'not a module our player loads'}
    subprocess.run(['openmpt123', '--render', '--subsong', '0', '--repeat', '0', '--samplerate', str(MPT_RATE),
                    '--channels', '1', '--no-float', '--filter', '1', '--ramping', '0',
                    '--ctl', 'render.resampler.emulate_amiga=0', '--output-type', 'wav', '--force', '-q', solo],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ours, ours_rate = read_wav(ours_wav)
    theirs, their_rate = read_wav(solo + '.wav')
    ticks = read_ticks(ticks_path)
    if len(ticks) < 2:
        return None
    our_starts = np.append(ticks[:, 0], ticks[-1, 0] + ticks[-1, 4]).astype(np.float64)
    their_starts = openmpt_tick_starts(data, orders, ticks, their_rate)
    a = window_rms(ours, our_starts)
    b = window_rms(theirs, their_starts)
    res = {'module': name, 'ch': ch + 1, 'ticks': len(ticks),
           'ours_s': len(ours) / ours_rate, 'theirs_s': len(theirs) / their_rate,
           'predicted_s': their_starts[-1] / their_rate}
    res['env'] = corr(a, b)
    g = a.sum() / b.sum() if b.sum() > 0 else 0.0
    res['dev'] = float(np.abs(a - g * b).sum() / a.sum()) if a.sum() > 0 else None
    on_a = a > max(0.02 * a.max(), 1.5 / 128)
    on_b = b > max(0.02 * b.max(), 1.5 / 32768)
    res['onoff'] = float(np.mean(on_a == on_b))
    # Per order position (in trace order; a position played twice counts once each time).
    worst, worst_at = None, None
    pos = ticks[:, 1]
    breaks = np.flatnonzero(np.diff(pos)) + 1
    for seg in np.split(np.arange(len(ticks)), breaks):
        if len(seg) < 24 or not (varies(a[seg]) and varies(b[seg])):
            continue
        c = corr(a[seg], b[seg])
        if c is not None and (worst is None or c < worst):
            worst, worst_at = c, int(pos[seg[0]])
    res['worst'], res['worst_at'] = worst, worst_at
    # Spectra per row where both sound.
    sims = []
    row_starts = np.flatnonzero(ticks[:, 3] == 0)
    row_ends = np.append(row_starts[1:], len(ticks))
    low = []
    for s, e in zip(row_starts, row_ends):
        if not (on_a[s:e].all() and on_b[s:e].all()):
            continue
        x = band_spectrum(ours[int(our_starts[s]):int(our_starts[e])], ours_rate)
        y = band_spectrum(theirs[int(round(their_starts[s])):int(round(their_starts[e]))], their_rate)
        if x is None or y is None or not x.any() or not y.any():
            continue
        sim = float(np.dot(x, y) / np.linalg.norm(x) / np.linalg.norm(y))
        sims.append(sim)
        if sim < 0.5:
            low.append((int(ticks[s, 1]), int(ticks[s, 2]), round(sim, 2)))
    res['tone'] = float(np.median(sims)) if sims else None
    res['tone_ok'] = float(np.mean(np.array(sims) > 0.8)) if sims else None
    res['tone_rows'] = len(sims)
    res['low'] = low
    return res


def fmt(v, form='.3f'):
    return '-' if v is None else format(v, form)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    opts = dict(a[2:].split('=', 1) for a in sys.argv[1:] if a.startswith('--') and '=' in a)
    if len(args) < 2:
        print(__doc__)
        return 2
    cpz, modules = args[0], args[1:]
    global REPLAY
    REPLAY = opts.get('replay', 'book')
    keep = opts.get('keep') or tempfile.mkdtemp(prefix='solo-compare-')
    channels = [int(c) - 1 for c in opts.get('channels', '1234')]
    verbose = '--verbose' in sys.argv
    print(f'{"module":34} ch  ticks  ours_s  mpt_s  pred_s   env   dev  worst(pos)  onoff  tone  >0.8  rows')
    for path in modules:
        for ch in channels:
            r = compare(cpz, path, ch, keep)
            if r is None:
                continue
            if 'skipped' in r:
                print(f'{r["module"][:34]:34} {r["skipped"]}')
                break
            print(f'{r["module"][:34]:34} {r["ch"]:2} {r["ticks"]:6} {r["ours_s"]:7.1f} {r["theirs_s"]:6.1f} '
                  f'{r["predicted_s"]:6.1f} {fmt(r["env"])} {fmt(r["dev"])} {fmt(r["worst"])}({r["worst_at"] if r["worst_at"] is not None else "-":>2}) '
                  f'{fmt(r["onoff"])} {fmt(r["tone"])} {fmt(r["tone_ok"])} {r["tone_rows"]:5}', flush=True)
            if verbose and r['low']:
                print('    rows below 0.5:', r['low'][:12])
    return 0


if __name__ == '__main__':
    sys.exit(main())
