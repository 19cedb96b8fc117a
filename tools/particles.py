"""Particle plists: the sources in assets/particles are plists as a particle editor
writes them. The builder checks every key against the format, and fills
textureImageData when the source asks for it with "embed:<picture.png>" (base64 of
the gzip-compressed picture), so that the plist carries its own texture."""
import base64
import gzip
import plistlib

from packlib import BuildError

KNOWN_KEYS = set("""
maxParticles particleLifespan particleLifespanVariance duration emissionRate emitterType
angle angleVariance sourcePositionx sourcePositiony sourcePositionVariancex sourcePositionVariancey
speed speedVariance gravityx gravityy radialAcceleration radialAccelVariance
tangentialAcceleration tangentialAccelVariance rotationIsDir
maxRadius maxRadiusVariance minRadius minRadiusVariance rotatePerSecond rotatePerSecondVariance
startParticleSize startParticleSizeVariance finishParticleSize finishParticleSizeVariance
rotationStart rotationStartVariance rotationEnd rotationEndVariance
startColorRed startColorGreen startColorBlue startColorAlpha
startColorVarianceRed startColorVarianceGreen startColorVarianceBlue startColorVarianceAlpha
finishColorRed finishColorGreen finishColorBlue finishColorAlpha
finishColorVarianceRed finishColorVarianceGreen finishColorVarianceBlue finishColorVarianceAlpha
blendFuncSource blendFuncDestination textureFileName textureImageData positionType yCoordFlipped
configName
""".split())

BLEND_FACTORS = {0, 1, 768, 769, 770, 771, 772, 773, 774, 775}


def embedded_picture(source_bytes):
    """The picture a source plist wants embedded, or None."""
    d = plistlib.loads(source_bytes)
    v = d.get("textureImageData")
    if isinstance(v, str) and v.startswith("embed:"):
        return v[len("embed:"):]
    return None


def build(source_bytes, name, embed_png=None):
    try:
        d = plistlib.loads(source_bytes)
    except Exception as e:
        raise BuildError("%s: not a plist (%s)" % (name, e))
    if not isinstance(d, dict):
        raise BuildError("%s: the root is not a dict" % name)
    unknown = sorted(set(d) - KNOWN_KEYS)
    if unknown:
        raise BuildError("%s: keys the format does not know: %s" % (name, ", ".join(unknown)))
    for k in ("maxParticles", "particleLifespan", "duration", "emitterType", "textureFileName"):
        if k not in d:
            raise BuildError("%s: %s missing" % (name, k))
    for k in ("blendFuncSource", "blendFuncDestination"):
        if k in d and d[k] not in BLEND_FACTORS:
            raise BuildError("%s: %s = %r is no blend factor" % (name, k, d[k]))
    if embed_png is not None:
        d["textureImageData"] = base64.b64encode(gzip.compress(embed_png, 9, mtime=0)).decode("ascii")
    return plistlib.dumps(d, sort_keys=False)
