// Decoration behind the best score: a soft disc in the main colour, ringed by a band of dashes
// that turns slowly, with a pulse that swells outward from the disc every two seconds.
#ifdef GL_ES
precision mediump float;
#endif

uniform vec2 u_resolution;
uniform vec4 u_mainColor;
uniform vec4 u_time;

varying vec4 v_position;

const float PI = 3.14159265;

void main()
{
    vec2 p = v_position.xy - 0.5 * u_resolution;
    float radius = 0.5 * min(u_resolution.x, u_resolution.y);
    float r = length(p) / radius;
    float edge = 1.5 / radius;  // about one and a half pixels of antialiasing
    float t = u_time.x;

    float disc = 1.0 - smoothstep(0.84 - edge, 0.84 + edge, r);

    float turn = atan(p.y, p.x) / (2.0 * PI) + 0.5;
    float dashes = step(0.45, fract(turn * 24.0 - t * 0.25));
    float band = smoothstep(0.89 - edge, 0.89 + edge, r) * (1.0 - smoothstep(0.95 - edge, 0.95 + edge, r));
    float ring = band * mix(0.35, 1.0, dashes);

    float phase = fract(t * 0.5);
    float wave = 0.84 + 0.16 * phase;
    float pulse = (1.0 - smoothstep(0.0, 0.03, abs(r - wave))) * (1.0 - phase) * 0.6;

    float alpha = max(disc, max(ring, pulse)) * u_mainColor.a;
    gl_FragColor = vec4(u_mainColor.rgb, alpha);
}
