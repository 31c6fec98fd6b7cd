#!/usr/bin/python3
"""Draws a headless run's money curve with its milestones into a PNG.

    tools/plot_money_curve.py REPORT.json OUT.png [--title TEXT]

REPORT.json is what `toyshop --headless ... --report REPORT.json` writes. The picture shows the
money in hand and the money earned so far against play time, with a dashed line at each
milestone the run reached, so a designer sees the pacing of a shop at a glance.
"""
import argparse
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
    except OSError as e:
        sys.exit(f"plot_money_curve: cannot read {path}: {e.strerror}")
    except json.JSONDecodeError as e:
        sys.exit(f"plot_money_curve: {path} is not JSON: {e}")
    game = report.get("game") if isinstance(report, dict) else None
    curve = game.get("money_curve") if isinstance(game, dict) else None
    if not isinstance(curve, list) or not curve:
        sys.exit(f"plot_money_curve: {path} has no game.money_curve (run with a build that samples it)")
    try:
        points = [(float(p["t"]), float(p["money"]), float(p["money_earned"])) for p in curve]
    except (KeyError, TypeError, ValueError):
        sys.exit(f"plot_money_curve: {path}: every money_curve entry needs t, money and money_earned")
    milestones = game.get("milestones") or {}
    reached = sorted((float(t), name) for name, t in milestones.items() if isinstance(t, (int, float)))
    return report, points, reached


def label(name):
    return name.replace("_", " ")


def main():
    parser = argparse.ArgumentParser(description="Plot a toyshop report's money curve and milestones.")
    parser.add_argument("report")
    parser.add_argument("png")
    parser.add_argument("--title", default=None)
    args = parser.parse_args()

    report, points, reached = load(args.report)
    minutes = [t / 60.0 for t, _, _ in points]
    fig, ax = plt.subplots(figsize=(11, 5.5), dpi=100)
    ax.plot(minutes, [e for _, _, e in points], color="#2f8f5b", linewidth=2, label="money earned")
    ax.plot(minutes, [m for _, m, _ in points], color="#d9822b", linewidth=1.5, label="money in hand")
    top = max(e for _, _, e in points) or 1.0
    ax.set_xlim(left=0, right=max(minutes[-1], max((t / 60.0 for t, _ in reached), default=0.0)) * 1.05)
    ax.set_ylim(bottom=0, top=top * 1.05)
    renderer = fig.canvas.get_renderer()
    row_ends = []  # right edge, in pixels, of the last label put in each row
    for t, name in reached:
        x = t / 60.0
        ax.axvline(x, color="#6b6b8a", linestyle="--", linewidth=0.8, alpha=0.7)
        # Each label goes into the highest row where it clears the label before it, so milestones
        # that come close together (the tutorial's stages) stay readable.
        text = ax.text(x, 0, " " + label(name), fontsize=7.5, color="#3a3a55", va="top", ha="left")
        left = ax.transData.transform((x, 0))[0]
        width = text.get_window_extent(renderer).width
        row = next((r for r, end in enumerate(row_ends) if end + 2 <= left), len(row_ends))
        if row == len(row_ends):
            row_ends.append(0.0)
        row_ends[row] = left + width
        text.set_y(top * (1.03 - 0.065 * row))
    ax.set_xlabel("play time (minutes)")
    ax.set_ylabel("money")
    ax.grid(True, alpha=0.25)
    ax.legend(loc="upper left", bbox_to_anchor=(0.0, -0.12), ncol=2, frameon=False)
    seconds = report.get("simulated_seconds", points[-1][0])
    title = args.title or f"Money over {seconds / 60.0:.0f} minutes, seed {report.get('seed', '?')}"
    ax.set_title(title)
    fig.tight_layout()
    try:
        fig.savefig(args.png)
    except OSError as e:
        sys.exit(f"plot_money_curve: cannot write {args.png}: {e.strerror}")
    print(f"plot_money_curve: {args.png}: {len(points)} samples, {len(reached)} milestones")


if __name__ == "__main__":
    main()
