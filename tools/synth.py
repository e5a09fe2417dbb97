#!/usr/bin/env python3
"""Renders a sound recipe (JSON) to a 16-bit mono WAV file.

A recipe has a tempo and voices. A melodic voice plays a note string, "C5/1 E5+G5/0.5 r/1", where
each token is one pitch or a chord joined by "+" (or "r", a rest) and a length in beats. A drum
voice plays a step pattern ("x.x."), one step per `step` beats. Tones come from a wavetable of
harmonics, a set of inharmonic partials (bells) or a plucked string; noise makes drums and swooshes.
Looping recipes wrap every tail back to the start so that the loop has no seam. The mix is
normalised to the recipe's peak, so no sound clips.
"""
import array
import json
import math
import random
import sys
import wave

RATE = 44100
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(name):
    letter, rest = name[0].upper(), name[1:]
    semitone = NOTE_INDEX[letter]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


def parse_notes(text):
    """Yields (start beat, length in beats, [frequencies]) for a note string."""
    beat = 0.0
    for token in text.split():
        pitch, _, length = token.partition("/")
        length = float(length) if length else 1.0
        if pitch != "r":
            yield beat, length, [frequency(p) for p in pitch.split("+")]
        beat += length


def envelope(voice, count, held):
    """Attack, decay to sustain while held, then release; returns a list of gains."""
    attack = max(1, int(voice.get("attack", 0.005) * RATE))
    decay = max(1, int(voice.get("decay", 0.1) * RATE))
    sustain = voice.get("sustain", 0.6)
    release = max(1, int(voice.get("release", 0.1) * RATE))
    gains = [0.0] * count
    level = 0.0
    for i in range(count):
        if i < held:
            if i < attack:
                level = i / attack
            elif i < attack + decay:
                level = 1.0 + (sustain - 1.0) * (i - attack) / decay
            else:
                level = sustain
            start_release = level
        else:
            level = start_release * max(0.0, 1.0 - (i - held) / release)
        gains[i] = level
    return gains


def wavetable(harmonics, size=2048):
    table = [0.0] * size
    for k, amp in enumerate(harmonics, start=1):
        if amp:
            for i in range(size):
                table[i] += amp * math.sin(2 * math.pi * k * i / size)
    peak = max(abs(v) for v in table) or 1.0
    return [v / peak for v in table]


TABLES = {
    "sine": [1.0],
    "triangle": [1.0, 0, -1 / 9, 0, 1 / 25, 0, -1 / 49],
    "square": [1.0, 0, 1 / 3, 0, 1 / 5, 0, 1 / 7, 0, 1 / 9],
    "saw": [1.0, 1 / 2, 1 / 3, 1 / 4, 1 / 5, 1 / 6, 1 / 7, 1 / 8],
    "organ": [1.0, 0.5, 0.3, 0.0, 0.15, 0.0, 0.05],
    "flute": [1.0, 0.25, 0.08, 0.03],
}


def render_tone(voice, freq, seconds, rng):
    held = int(seconds * RATE)
    count = held + int(voice.get("release", 0.1) * RATE)
    gains = envelope(voice, count, held)
    out = [0.0] * count
    slide = voice.get("slide", 0.0)  # semitones over the held part
    vibrato = voice.get("vibrato", 0.0)  # semitones
    vib_rate = voice.get("vibrato_rate", 5.5)
    wave_kind = voice.get("wave", "sine")
    if wave_kind == "pluck":
        # A plucked string: a burst of noise fed back through a two-tap average whose weights
        # also supply the fraction of the period, so the pitch is exact.
        period = RATE / freq
        whole = max(2, int(period))
        frac = period - whole
        damping = voice.get("damping", 0.996)
        string = [rng.uniform(-1, 1) for _ in range(min(count, whole + 1))] + [0.0] * max(0, count - whole - 1)
        for i in range(whole + 1, count):
            string[i] = damping * ((1 - frac) * string[i - whole] + frac * string[i - whole - 1])
        for i in range(count):
            out[i] = string[i] * gains[i]
        return out
    if wave_kind == "noise":
        cutoff = voice.get("lowpass", 6000.0)
        alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        state = 0.0
        for i in range(count):
            state += alpha * (rng.uniform(-1, 1) - state)
            out[i] = state * gains[i]
        return out
    if wave_kind == "bell":
        partials = voice.get("partials", [[1, 1.0], [2.0, 0.5], [2.76, 0.35], [5.4, 0.15]])
        for ratio, amp in partials:
            step = 2 * math.pi * freq * ratio / RATE
            fade = math.exp(-ratio * voice.get("partial_decay", 1.5) / RATE)
            level = amp
            for i in range(count):
                out[i] += level * math.sin(step * i) * gains[i]
                level *= fade
        return out
    table = wavetable(TABLES[wave_kind])
    size = len(table)
    phase = 0.0
    for i in range(count):
        semis = slide * min(i, held) / max(1, held)
        if vibrato:
            semis += vibrato * math.sin(2 * math.pi * vib_rate * i / RATE)
        phase += freq * (2 ** (semis / 12)) * size / RATE
        out[i] = table[int(phase) % size] * gains[i]
    return out


def render_drum(kind, rng):
    if kind == "kick":
        count = int(0.3 * RATE)
        out, phase = [0.0] * count, 0.0
        for i in range(count):
            t = i / RATE
            phase += 2 * math.pi * (45 + 110 * math.exp(-t * 30)) / RATE
            out[i] = math.sin(phase) * math.exp(-t * 12)
        return out
    if kind in ("snare", "hat", "shaker"):
        length, decay, tone = {"snare": (0.2, 22, 0.35), "hat": (0.06, 70, 0.0),
                               "shaker": (0.09, 40, 0.0)}[kind]
        count = int(length * RATE)
        out, prev = [0.0] * count, 0.0
        for i in range(count):
            t = i / RATE
            noise = rng.uniform(-1, 1)
            high = noise - prev  # a first difference keeps the bright part
            prev = noise
            body = tone * math.sin(2 * math.pi * 190 * t)
            out[i] = (0.6 * high + body) * math.exp(-t * decay)
        return out
    sys.exit(f"unknown drum {kind}")


def mix_into(mix, samples, start, gain, loop):
    n = len(mix)
    for i, value in enumerate(samples):
        j = start + i
        if j >= n:
            if not loop:
                break
            j %= n
        mix[j] += gain * value


def render(recipe):
    rng = random.Random(recipe.get("seed", 1))
    beat = 60.0 / recipe.get("tempo", 60)
    loop = recipe.get("loop", False)
    events = []
    end = 0.0
    for voice in recipe["voices"]:
        if "pattern" in voice:
            step = voice.get("step", 0.25)
            for bar in range(voice.get("repeat", 1)):
                for k, ch in enumerate(voice["pattern"].replace(" ", "")):
                    start = (bar * len(voice["pattern"].replace(" ", "")) + k) * step * beat
                    if ch != ".":
                        drum = {"x": voice["drum"], "X": voice["drum"]}[ch]
                        accent = 1.0 if ch == "X" else voice.get("soft", 0.7)
                        events.append((voice, start, None, accent * voice.get("gain", 0.5), drum))
                        end = max(end, start + 0.3)
            continue
        offset = voice.get("offset", 0.0)
        for bar in range(voice.get("repeat", 1)):
            total = 0.0
            for start_beat, length, freqs in parse_notes(voice["notes"]):
                start = (offset + start_beat) * beat
                start += bar * voice.get("bar_beats", 0) * beat
                gap = voice.get("legato", 0.9)
                for f in freqs:
                    events.append((voice, start, length * beat * gap, voice.get("gain", 0.5), f))
                end = max(end, start + length * beat + voice.get("release", 0.1))
                total = start_beat + length
    length = recipe.get("length", 0.0) * beat if recipe.get("length") else end
    mix = [0.0] * int(length * RATE + 1)
    cache = {}
    for voice, start, seconds, gain, what in events:
        if seconds is None:
            if what not in cache:
                cache[what] = render_drum(what, rng)
            samples = cache[what]
        else:
            key = (id(voice), what, seconds)
            if key not in cache or voice.get("wave") in ("pluck", "noise"):
                cache[key] = render_tone(voice, what, seconds, rng)
            samples = cache[key]
        mix_into(mix, samples, int(start * RATE), gain, loop)
    echo = recipe.get("echo")
    if echo:
        delay = int(echo["delay"] * beat * RATE) if echo.get("in_beats") else int(echo["delay"] * RATE)
        feedback = echo.get("feedback", 0.3)
        n = len(mix)
        passes = 2 if loop else 1
        for _ in range(passes):
            for i in range(n):
                j = i - delay
                if j >= 0 or loop:
                    mix[i] += feedback * mix[j % n]
    if not loop:
        fade = min(len(mix), int(0.004 * RATE))
        for i in range(fade):
            mix[i] *= i / fade
            mix[-1 - i] *= i / fade
    peak = max(abs(v) for v in mix) or 1.0
    scale = recipe.get("peak", 0.85) / peak
    return [v * scale for v in mix]


def write_wav(path, samples):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data.tobytes())


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: synth.py RECIPE.json OUT.wav")
    with open(sys.argv[1], encoding="utf-8") as source:
        recipe = json.load(source)
    write_wav(sys.argv[2], render(recipe))


if __name__ == "__main__":
    main()
