"""Each place's look: its colour grade and the lamps that light it after dark.

The engine dims lamps by day and brings them up under the night sky, so a place keeps the same lamps
whatever sky its level picks. Lamps are lights only; the lamp posts and shades that show them are part
of the place's own furniture (tools/places/<place>.py)."""

# exposure, tint (rgb), saturation, contrast, bloom
GRADES = {
    "Apartment": (1.05, (1.03, 1.0, 0.96), 1.05, 1.05, 1.0),  # warm, homely
    "House": (1.0, (1.04, 1.0, 0.94), 1.08, 1.04, 1.0),      # a little warmer still
    "Farm": (1.0, (1.04, 1.01, 0.92), 1.12, 1.06, 1.0),      # golden, rich greens
    "Beach": (1.08, (0.98, 1.01, 1.04), 1.1, 1.04, 1.2),     # bright, cool sea air
    "Playground": (1.0, (0.95, 0.99, 1.07), 0.98, 1.08, 1.3),  # cool and crisp; lamps glow at night
}

WARM = [1.0, 0.82, 0.55, 1.0]
CREAM = [1.0, 0.9, 0.7, 1.0]

# name: (x, y, z, colour, intensity, range) — at the lamp shades and street lamp heads, by the barn,
# farmhouse, huts and kiosk doors.
LAMPS = {
    "Apartment": [(2.8, 1.8, -16.8, WARM, 1.6, 7.0), (-14.8, 0.7, 16.9, WARM, 1.2, 5.0)],
    "House": [(-24.3, 1.8, 10.6, WARM, 1.6, 7.0)],
    "Farm": [(20.0, 4.2, 15.8, CREAM, 1.8, 10.0), (-22.0, 3.0, 23.8, WARM, 1.6, 8.0)],
    "Beach": [(22.0, 2.6, -24.8, CREAM, 1.6, 8.0), (-21.0, 2.4, -24.9, WARM, 1.4, 8.0),
              (-11.0, 2.4, -24.9, WARM, 1.4, 8.0)],
    "Playground": [(x, 3.8, z, CREAM, 1.4, 9.0)
                   for x, z in [(-2.2, -6.0), (2.2, -22.0), (-12.0, 10.0), (12.0, 10.0), (-30.0, 8.0), (30.0, 8.0)]],
}


def grade_component(place_name):
    exposure, tint, saturation, contrast, bloom = GRADES[place_name]
    return {"type": "ColorGrade", "fields": {"exposure": exposure, "tint": [*tint, 1.0], "saturation": saturation,
                                             "contrast": contrast, "bloom": bloom}}


def lamp_objects(place_name):
    """One object per lamp, each with a point light, under a "Lamps" group."""
    lamps = []
    for i, (x, y, z, color, intensity, reach) in enumerate(LAMPS[place_name]):
        lamps.append({"name": f"LampLight{i + 1}", "position": [x, y, z], "components": [
            {"type": "Light", "fields": {"type": "Point", "color": color, "intensity": intensity, "range": reach,
                                         "shadows": False}}]})
    return {"name": "Lamps", "children": lamps}
