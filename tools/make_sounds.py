#!/usr/bin/env python3
"""Writes the game's sounds: content/sounds/*.wav, short clips synthesised from the tables below,
and content/feedback.json, the scene objects that play them and the one that makes taps.

Every clip is a few sine partials or a little filtered noise under a soft envelope, so the
sounds stay small, gentle and entirely the game's own. The WAV files are committed and are
what the game loads; change a recipe here and run it again:

    tools/make_sounds.py            # writes content/sounds/*.wav and content/feedback.json
    tools/make_sounds.py --check    # exits 1 when a committed file differs from its recipe

The sounds object hears the shop's player, popups, handlers and every toy-part button; their ids
are read from the other content files: run this again after those change.

The check allows one step of rounding per sample, since the platform's sine may differ in its
last bit; anything more means the recipe and the file have parted.
"""
import json
import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
OUT = os.path.join(CONTENT, "sounds")
SCENE_OUT = os.path.join(CONTENT, "feedback.json")
RATE = 22050
PEAK = 0.6  # of full scale: leaves room when several sounds overlap


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        n += 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((n + 12 * (octave - 4)) / 12.0)


def envelope(t, length, attack, decay):
    """Quick rise, exponential fall, and a short fade at the very end so nothing clicks."""
    if t < 0 or t >= length:
        return 0.0
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    fall = math.exp(-t / decay) if decay > 0 else 1.0
    tail = min(1.0, (length - t) / 0.01)
    return rise * fall * tail


def bell(freq, start, length, decay, level=1.0, partials=((1.0, 1.0), (2.0, 0.35), (3.0, 0.12))):
    """A struck tone: a fundamental with a few quieter overtones that die away faster."""
    def voice(t):
        t -= start
        if t < 0 or t >= length:
            return 0.0
        s = 0.0
        for ratio, gain in partials:
            s += gain * math.sin(2 * math.pi * freq * ratio * t) * envelope(t, length, 0.004, decay / ratio)
        return level * s
    return voice


def glide(f0, f1, start, length, level=1.0, decay=None, shape=1.0):
    """A tone sliding from f0 to f1 (the phase follows the slide, so it stays smooth)."""
    def voice(t):
        t -= start
        if t < 0 or t >= length:
            return 0.0
        u = t / length
        # Phase of a frequency that moves as f0 + (f1 - f0) * u ** shape.
        phase = 2 * math.pi * (f0 * t + (f1 - f0) * length * u ** (shape + 1) / (shape + 1))
        env = envelope(t, length, 0.006, decay if decay else length)
        return level * math.sin(phase) * env
    return voice


class Noise:
    """Repeatable noise (a fixed linear congruential generator) through a swept resonant filter."""

    def __init__(self, start, length, f0, f1, level=1.0, q=4.0):
        self.start, self.length, self.f0, self.f1, self.level, self.q = start, length, f0, f1, level, q

    def render(self, n):
        out = [0.0] * n
        seed = 12345
        low = band = 0.0
        for i in range(n):
            t = i / RATE - self.start
            if t < 0 or t >= self.length:
                continue
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            white = seed / 0x3FFFFFFF - 1.0
            u = t / self.length
            f = self.f0 + (self.f1 - self.f0) * u
            k = 2 * math.sin(math.pi * f / RATE)
            low += k * band
            high = white - low - band / self.q
            band += k * high
            # Rises and falls like a hand sweeping past.
            env = math.sin(math.pi * u) ** 2
            out[i] = self.level * band * env
        return out


def mix(length, voices):
    n = int(length * RATE)
    samples = [0.0] * n
    for v in voices:
        if isinstance(v, Noise):
            for i, s in enumerate(v.render(n)):
                samples[i] += s
        else:
            for i in range(n):
                samples[i] += v(i / RATE)
    peak = max(abs(s) for s in samples) or 1.0
    return [s * PEAK / peak for s in samples]


# Each clip: (file name, seconds, voices). Names are what the scene's audio sources play.
CLIPS = [
    # Money picked up: two bright bell strikes, a fourth apart.
    ("coin", 0.32, lambda: [bell(note("B5"), 0.0, 0.32, 0.07, 0.8), bell(note("E6"), 0.055, 0.265, 0.09)]),
    # A toy lands on the back: a short rising pop.
    ("pickup", 0.14, lambda: [glide(420, 820, 0.0, 0.14, 1.0, 0.07, 0.6), glide(840, 1640, 0.0, 0.14, 0.2, 0.05, 0.6)]),
    # A toy put down: a soft falling knock.
    ("putdown", 0.15, lambda: [glide(520, 260, 0.0, 0.15, 1.0, 0.05, 0.5), glide(1040, 520, 0.0, 0.15, 0.15, 0.03, 0.5)]),
    # A zone or a toy part bought: a quick major arpeggio that rings out.
    ("purchase", 0.62, lambda: [bell(note(n), i * 0.07, 0.62 - i * 0.07, 0.16 + 0.04 * i, 0.8)
                                 for i, n in enumerate(["C5", "E5", "G5", "C6"])]),
    # An upgrade: a brighter rising run, ending on a long high note.
    ("upgrade", 0.58, lambda: [bell(note(n), i * 0.06, 0.58 - i * 0.06, 0.1 + 0.06 * i, 0.7)
                                for i, n in enumerate(["G5", "B5", "D6", "G6"])]),
    # Production starts: a little machine spinning up, then a ding.
    ("production", 0.6, lambda: [glide(150, 420, 0.0, 0.34, 0.55, None, 1.4), glide(300, 840, 0.0, 0.34, 0.2, None, 1.4),
                                  bell(note("A5"), 0.3, 0.3, 0.12, 0.9)]),
    # The constructor strip swept to another part: a breathy whoosh.
    ("swipe", 0.2, lambda: [Noise(0.0, 0.2, 700, 2600, 1.0, 3.0)]),
    # The constructor's start button lights up: a light two-note tick.
    ("switch", 0.18, lambda: [bell(note("G5"), 0.0, 0.09, 0.03, 0.7), bell(note("D6"), 0.06, 0.12, 0.04, 0.8)]),
    # The constructor screen opens: a soft chord swelling in.
    ("open", 0.42, lambda: [glide(note(n), note(n), 0.0, 0.42, 0.6, 0.2) for n in ["E5", "G#5", "B5"]] +
                            [glide(note("E6"), note("E6"), 0.08, 0.34, 0.25, 0.12)]),
    # A customer comes in: the shop door's two-tone chime.
    ("customer", 0.9, lambda: [bell(note("E5"), 0.0, 0.9, 0.28, 0.9, ((1.0, 1.0), (2.0, 0.3), (4.0, 0.08))),
                                bell(note("C5"), 0.28, 0.62, 0.32, 0.9, ((1.0, 1.0), (2.0, 0.3), (4.0, 0.08)))]),
]


# The sounds handler's audio sources: field, clip, volume. Money picked up plays through the
# pool (MONEY_PICK below); _pickMoney and _payMoney are kept for sounds of their own.
SOURCES = [
    ("_pickMoney", "coin", 0.7),
    ("_payMoney", "coin", 0.7),
    ("_zoneBought", "purchase", 0.9),
    ("_pickToy", "pickup", 0.6),
    ("_putToy", "putdown", 0.6),
    ("_openConstructor", "open", 0.6),
    ("_swipeConstructor", "swipe", 0.5),
    ("_switchStateConstructor", "switch", 0.6),
    ("_toyPartBought", "purchase", 0.8),
    ("_startProduction", "production", 0.8),
    ("_upgradeBought", "upgrade", 0.8),
    ("_customerSpawned", "customer", 0.7),
]
MONEY_PICK = {"audioClip": "coin", "volume": 0.7, "_minPitch": 0.92, "_maxPitch": 1.12}
POOL_START = 5


def scene_objects():
    """Every live object of the other content files (not the prefabs), with its components."""
    objs = []

    def walk(items):
        for o in items:
            objs.append(o)
            walk(o.get("children", []))
    for name in sorted(os.listdir(CONTENT)):
        if name.endswith(".json") and name != os.path.basename(SCENE_OUT):
            with open(os.path.join(CONTENT, name)) as f:
                walk(json.load(f).get("objects", []))
    return objs


def find(objs, component):
    """Id of the object carrying `component`, or None when the shop has none yet."""
    for o in objs:
        if any(c.get("type") == component for c in o.get("components", [])):
            return o["id"]
    return None


def part_buttons(objs):
    found = []
    for o in objs:
        for c in o.get("components", []):
            if c.get("type") == "ToyButtonsHandler":
                found.extend(c.get("_toyPartButtons", []))
    return found


def scene_text():
    def source_id(field):
        return "sound-" + "".join("-" + ch.lower() if ch.isupper() else ch for ch in field.strip("_"))
    handler = {"type": "SoundsHandler"}
    for field, _, _ in SOURCES:
        handler[field] = source_id(field)
    objs = scene_objects()
    handler.update({"_moneyPickData": "sound-data-money", "_audioManager": "sounds"})
    # Whose events are heard: found in the shop's files by what they are.
    for field, component in [("_player", "Player"), ("_toyPartButtons", None), ("_upgradesPopup", "UpgradesPopup"),
                             ("_terminalPopup", "TerminalPopup"), ("_zonesHandler", "ZonesHandler"),
                             ("_constructorStates", "ConstructorStates"), ("_customersHandler", "CustomersHandler"),
                             ("_carriersHandler", "CarriersHandler")]:
        ref = part_buttons(objs) if component is None else find(objs, component)
        if ref:
            handler[field] = ref
    manager = {"type": "AudioManager", "audioControllerPrefab": "audio-controller-prefab",
               "startAudioControllerCount": POOL_START, "sourceParent": "sound-money-players"}
    d = json.dumps
    lines = ["{", '  "objects": [',
             '    {"id": "sounds", "name": "Sounds", "components": [',
             "      " + d(handler) + ",",
             "      " + d(manager) + "], \"children\": ["]
    for field, clip, volume in SOURCES:
        name = field.strip("_")[0].upper() + field.strip("_")[1:]
        lines.append('      {"id": %s, "name": %s, "components": [{"type": "AudioSource", "clip": %s, "volume": %s}]},'
                     % (d(source_id(field)), d(name), d(clip), d(volume)))
    lines += ['      {"id": "sound-money-players", "name": "MoneyPlayers"}',
              "    ]},",
              '    {"id": "haptics", "name": "Haptics", "components": [{"type": "HapticsHandler"}]}',
              "  ],",
              '  "prefabs": [',
              '    {"id": "audio-controller-prefab", "name": "AudioController", "components": [',
              '      {"type": "AudioSource"}, {"type": "AudioController", "source": "audio-controller-prefab"}]},',
              '    {"id": "sound-data-money", "name": "MoneyPickSound", "components": [' + d(dict(type="SimpleAudioData", **MONEY_PICK)) + "]}",
              "  ]",
              "}"]
    text = "\n".join(lines) + "\n"
    json.loads(text)  # must stay plain JSON
    return text


def render(length, make):
    return [max(-32767, min(32767, int(round(s * 32767)))) for s in mix(length, make())]


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def read(path):
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
            return None
        data = w.readframes(w.getnframes())
    return list(struct.unpack("<%dh" % (len(data) // 2), data))


def main():
    check = "--check" in sys.argv
    names = {name + ".wav" for name, _, _ in CLIPS}
    stale = []
    if check:
        present = set(os.listdir(OUT)) if os.path.isdir(OUT) else set()
        stale += sorted(f for f in present if f.endswith(".wav") and f not in names)
    else:
        os.makedirs(OUT, exist_ok=True)
    for name, length, make in CLIPS:
        path = os.path.join(OUT, name + ".wav")
        samples = render(length, make)
        if check:
            old = read(path) if os.path.exists(path) else None
            if old is None or len(old) != len(samples) or any(abs(a - b) > 1 for a, b in zip(old, samples)):
                stale.append(name + ".wav")
        else:
            write(path, samples)
            print("wrote %s (%.2f s)" % (os.path.relpath(path), length))
    text = scene_text()
    if check:
        old = open(SCENE_OUT).read() if os.path.exists(SCENE_OUT) else None
        if old != text:
            stale.append("feedback.json")
    else:
        with open(SCENE_OUT, "w") as f:
            f.write(text)
        print("wrote %s" % os.path.relpath(SCENE_OUT))
    if check:
        if stale:
            print("content sounds are out of date (%s): run tools/make_sounds.py" % ", ".join(stale))
            sys.exit(1)
        print("content/sounds and content/feedback.json are up to date")


if __name__ == "__main__":
    main()
