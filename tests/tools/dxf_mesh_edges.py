#!/usr/bin/python3
"""The edges of polyface and polygon meshes as ezdxf reads them, for the DXF reader's
tests.

  dxf_mesh_edges.py extract SOURCE OUT HANDLE...   copies the POLYLINE entities with
      these handles (each with its VERTEX and SEQEND entities, tag by tag) into a file
      of its own and prints their visible edges
  dxf_mesh_edges.py polymesh OUT                   writes a polygon mesh closed in both
      directions with ezdxf and prints its edges

The edges are printed as JSON: a list of [x1, y1, x2, y2], each edge once, in the
drawing plane (z dropped)."""
import json
import sys

import ezdxf


def polyface_edges(e):
    edges = []
    vertices = [v for v in e.vertices if v.is_poly_face_mesh_vertex]
    for face in e.vertices:
        if not face.is_face_record:
            continue
        idx = [face.dxf.get(k, 0) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
        idx = idx[:idx.index(0)] if 0 in idx else idx
        for i, a in enumerate(idx):
            if len(idx) == 2 and i == 1:
                break
            if a < 0:
                continue
            b = abs(idx[(i + 1) % len(idx)])
            edges.append((vertices[a - 1].dxf.location, vertices[b - 1].dxf.location))
    return edges


def polymesh_edges(e):
    m, n = e.dxf.m_count, e.dxf.n_count
    closed_m, closed_n = e.is_m_closed, e.is_n_closed
    at = lambda i, j: e.get_mesh_vertex((i, j)).dxf.location
    edges = []
    for i in range(m):
        for j in range(n):
            if j + 1 < n:
                edges.append((at(i, j), at(i, j + 1)))
            elif closed_n and n > 2:
                edges.append((at(i, j), at(i, 0)))
            if i + 1 < m:
                edges.append((at(i, j), at(i + 1, j)))
            elif closed_m and m > 2:
                edges.append((at(i, j), at(0, j)))
    return edges


def unique(edges):
    seen, out = set(), []
    for a, b in edges:
        key = tuple(sorted([(round(a[0], 9), round(a[1], 9)), (round(b[0], 9), round(b[1], 9))]))
        if key[0] != key[1] and key not in seen:
            seen.add(key)
            out.append([a[0], a[1], b[0], b[1]])
    return out


def edges_of(e):
    return polymesh_edges(e) if e.get_mode() == "AcDbPolygonMesh" else polyface_edges(e)


def extract(source, out, handles):
    doc = ezdxf.readfile(source)
    edges = []
    for h in handles:
        edges += edges_of(doc.entitydb[h])
    with open(source, "rb") as f:
        lines = f.read().decode("utf-8", "replace").replace("\r\n", "\n").split("\n")
    pairs = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    kept = []
    for i, (code, value) in enumerate(pairs):
        if code != "0" or value.strip() != "POLYLINE":
            continue
        handle = next((v.strip() for c, v in pairs[i + 1:i + 4] if c == "5"), None)
        if handle not in handles:
            continue
        j = i
        while True:
            kept.append(pairs[j])
            if pairs[j][0] == "0" and pairs[j][1].strip() == "SEQEND" and j > i:
                j += 1
                while pairs[j][0] != "0":
                    kept.append(pairs[j])
                    j += 1
                break
            j += 1
    body = [("0", "SECTION"), ("2", "ENTITIES")] + kept + [("0", "ENDSEC"), ("0", "EOF")]
    with open(out, "w", encoding="ascii", newline="\r\n") as f:
        for code, value in body:
            f.write(f"{code}\n{value}\n")
    return unique(edges)


def polymesh(out):
    doc = ezdxf.new("R2000")
    mesh = doc.modelspace().add_polymesh(size=(3, 4))
    mesh.close(True, True)
    for i in range(3):
        for j in range(4):
            mesh.set_mesh_vertex((i, j), (10 * j + i, 7 * i + j * j, 0))
    doc.saveas(out)
    return unique(polymesh_edges(ezdxf.readfile(out).modelspace().query("POLYLINE")[0]))


def main():
    if sys.argv[1] == "extract":
        edges = extract(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        edges = polymesh(sys.argv[2])
    json.dump(edges, sys.stdout)


if __name__ == "__main__":
    main()
