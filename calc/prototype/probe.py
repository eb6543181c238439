"""Tells, as a string in the cell, what Calc passed for the argument."""
import uno
import unohelper
from com.sun.star.lang import XServiceInfo, XServiceName
from com.sun.star.sheet import XAddIn
from org.tarnex.probe import XProbe

NAMES = {"proberange": "PROBE.RANGE", "probeany": "PROBE.ANY", "probemixed": "PROBE.MIXED"}


def shape(a):
    if isinstance(a, tuple):
        return f"{len(a)}x{len(a[0]) if a and isinstance(a[0], tuple) else '-'}:{a[:2]!r}"[:200]
    return f"{type(a).__name__}:{a!r}"[:200]


class Probe(unohelper.Base, XProbe, XAddIn, XServiceName, XServiceInfo):
    def __init__(self, ctx):
        self.ctx = ctx

    def proberange(self, r):
        if r is None:
            return "None"
        out = [type(r).__name__]
        try:
            out.append("abs=" + r.AbsoluteName)
        except Exception as e:
            out.append(f"abs!{e}")
        try:
            a = r.getRangeAddress()
            out.append(f"addr={a.Sheet}:{a.StartColumn},{a.StartRow}-{a.EndColumn},{a.EndRow}")
        except Exception as e:
            out.append(f"addr!{e}")
        try:
            q = r.queryContentCells(1 | 2 | 4 | 8 | 16)
            out.append("content=" + q.RangeAddressesAsString)
            out.append(f"n={len(q.getRangeAddresses())}")
        except Exception as e:
            out.append(f"content!{e}")
        try:
            a = r.getRangeAddress()
            if (a.EndRow - a.StartRow + 1) * (a.EndColumn - a.StartColumn + 1) > 1 << 20:
                raise ValueError("not read: too many cells")
            out.append("data=" + shape(r.getDataArray()))
        except Exception as e:
            out.append(f"data!{e}")
        return " | ".join(out)

    def probeany(self, a):
        return shape(a)

    def probemixed(self, a):
        return shape(a)

    def getProgrammaticFuntionName(self, d):
        return {v: k for k, v in NAMES.items()}.get(d.upper(), "")

    def getDisplayFunctionName(self, n):
        return NAMES.get(n, "")

    def getFunctionDescription(self, n):
        return "probe"

    def getDisplayArgumentName(self, n, i):
        return "a"

    def getArgumentDescription(self, n, i):
        return "a"

    def getProgrammaticCategoryName(self, n):
        return "Add-In"

    def getDisplayCategoryName(self, n):
        return "Add-In"

    def setLocale(self, l):
        pass

    def getLocale(self):
        return uno.createUnoStruct("com.sun.star.lang.Locale")

    def getServiceName(self):
        return "org.tarnex.probe.Probe"

    def getImplementationName(self):
        return "org.tarnex.probe.ProbeImpl"

    def supportsService(self, n):
        return n in ("org.tarnex.probe.Probe", "com.sun.star.sheet.AddIn")

    def getSupportedServiceNames(self):
        return ("org.tarnex.probe.Probe", "com.sun.star.sheet.AddIn")


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(Probe, "org.tarnex.probe.ProbeImpl",
                                         ("org.tarnex.probe.Probe", "com.sun.star.sheet.AddIn"))
