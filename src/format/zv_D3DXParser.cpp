/*
 * Reads a text .x file in one forward pass and turns the chosen mesh, and optionally its
 * animation, into a shape. ReadData has parse walk the blocks: it records them in the tree, sends
 * mesh numbers to the shape parser and skin and key data to a staging animation, and MakeShape
 * then builds the target from what was gathered. m_filling points at that staging animation only
 * while ReadData runs with an animation attached; when it is null, animation data is passed over.
 * The target and animation must therefore be set before reading.
 */
#include "format/zv_D3DXParser.h"

#include <cerrno>

#include "format/zv_D3DXAnimation.h"
#include "base/zv_ErrorQueue.h"
#include "format/zv_ReadReport.h"
#include "image/zv_IFSTexture.h"

// --- Block payload -------------------------------------------------------------------

zv_D3DXPropertyList::~zv_D3DXPropertyList() = default;

void zv_D3DXPropertyList::setMatrixElement(int row, int col, double value) {
  if (row < 0 || row > 3 || col < 0 || col > 3) return;
  m_matrix[row][col] = value;
}

// --- Parser ----------------------------------------------------------------------------

zv_D3DXParser::zv_D3DXParser()
    : m_tree(std::make_unique<zv_Tree>("default")),
      m_shape(std::make_unique<zv_D3DXShapeParser>()) {
  m_tree->clear("_D3DXParser_root");
}

zv_D3DXParser::~zv_D3DXParser() = default;

// The tree is passed as a raw pointer and is destroyed with this parser. Null detaches the
// animation, so later reads skip animation data.
void zv_D3DXParser::SetAnimation(zv_D3DXAnimation* animation) {
  m_animation = animation;
  if (m_animation) m_animation->SetTree(m_tree.get());
}

void zv_D3DXParser::SetIFSTexture(zv_IFSTexture* texture) {
  m_texture = texture;
  // A null texture only drops the texture; the target and animation set earlier stay attached.
  if (!texture) return;
  SetTarget(texture->getIFS());
  SetAnimation(texture->getIFS()->getOwnAnimation());
}

bool zv_D3DXParser::HasBothBraces(const std::string& line) {
  return line.find('{') != std::string::npos && line.find('}') != std::string::npos;
}

bool zv_D3DXParser::ReadD3DXFile(const std::string& fileName, const std::string& meshName,
                                 int materialID, bool solid, bool* animationFound) {
  if (animationFound) *animationFound = false;
  // Like every reader, it refuses to run without a shape to fill.
  if (!m_target)
    return zv_ReadReport("zv_D3DXParser", "ReadD3DXFile").fail(zv_ReadReport::kNoTarget);
  if (!CheckHeader(fileName)) return false;
  return ReadData(fileName, meshName, materialID, solid, animationFound);
}

bool zv_D3DXParser::CheckHeader(const std::string& fileName) {
  const zv_ReadReport report("zv_D3DXParser", "CheckHeader");
  std::string line;
  {
    // The inner scope closes the file before ReadData opens it again from the start. The header
    // line is then met a second time, but one like "xof 0303txt 0032" has no brace and parse
    // passes over it.
    File file = OpenRead(fileName);
    if (!file) return report.failOpen(fileName, errno);
    if (!GetLine(file.get(), &line, 510)) return report.failHeader(file.get(), false);
    if (!headerWords(line)) return report.failHeader(file.get(), true);
  }
  return true;
}

// Takes the line by value because PopToken consumes it. "xof 0303txt 0032" passes: seven
// characters, four digits followed by "txt", then 32. The version number itself is not compared,
// while "0303bin" fails on its last three letters.
bool zv_D3DXParser::headerWords(std::string line) {
  std::string tokens[3];
  for (std::string& token : tokens) {
    token = PopToken(&line, std::string());
    LowerCase(&token);
  }
  if (tokens[0] != "xof") return false;
  const std::string& version = tokens[1];
  if (version.size() != 7 || !IsIntegerString(version.substr(0, 4)) ||
      version.compare(4, 3, "txt") != 0)
    return false;
  if (tokens[2].empty() || !IsIntegerString(tokens[2])) return false;
  const int floatSize = StrToInt(tokens[2]);
  return floatSize == 32 || floatSize == 64;
}

// "Frame Bone01 {" gives a node named "Frame Bone01" with type "Frame" and instance name "Bone01".
// The words are popped from a copy, so the name stays whole.
zv_TreeData* zv_D3DXParser::AddNode(zv_TreeData* parent, const std::string& line) {
  std::string name = line.substr(0, line.find('{'));
  TrimSpace(&name);
  zv_TreeData* node = m_tree->addNewChild(parent, name);
  if (!node) return nullptr;
  zv_D3DXPropertyList* list = new zv_D3DXPropertyList;
  node->setObject(list, true);
  std::string words = name;
  list->setTypeName(PopToken(&words, std::string()));
  list->setInstanceName(PopToken(&words, std::string()));
  return node;
}

namespace {

// Null for a null node and for one whose object is not a block payload, so walks up to the root
// need no special case.
const zv_D3DXPropertyList* listOf(const zv_TreeData* node) {
  return node ? dynamic_cast<const zv_D3DXPropertyList*>(node->getObject()) : nullptr;
}

// The payload keeps the file's spelling and only this copy is lowered. A node without a payload
// gives an empty type, which matches no block.
std::string lowerType(const zv_TreeData* node) {
  const zv_D3DXPropertyList* list = listOf(node);
  std::string type = list ? list->getTypeName() : std::string();
  zv_ParserBase::LowerCase(&type);
  return type;
}

}  // namespace

bool zv_D3DXParser::IsNodeType(const zv_TreeData* node, const std::string& name) const {
  std::string lower = name;
  LowerCase(&lower);
  return lowerType(node) == lower;
}

// Instance names are compared with case, unlike types. parse reaches the same answer from its
// stack of flags instead of this upward walk.
bool zv_D3DXParser::IsTargetMesh(const zv_TreeData* node, const std::string& meshName) const {
  if (lowerType(node) != "mesh") return false;
  if (meshName.empty()) return true;
  for (const zv_TreeData* n = node; n; n = n->getParent()) {
    const zv_D3DXPropertyList* list = listOf(n);
    if (list && list->getInstanceName() == meshName) return true;
  }
  return false;
}

// The numbers belong to the enclosing block, so a matrix directly under the root fails. The file
// must stand just after the line that opened the matrix block.
bool zv_D3DXParser::ReadFrameMatrix(zv_TreeData* node, FILE* file) {
  zv_TreeData* parent = node ? node->getParent() : nullptr;
  zv_D3DXPropertyList* list =
      parent ? dynamic_cast<zv_D3DXPropertyList*>(parent->getObject()) : nullptr;
  if (!list) return false;
  std::string line;
  // All 16 are collected before any is stored, so a bad number leaves the parent's matrix
  // unchanged. Value k = 12, the x translation, goes to row 12 % 4 = 0, column 12 / 4 = 3.
  double values[16];
  for (double& value : values) {
    std::string token;
    if (!GetToken(file, ";,", &line, &token) || !zv_D3DXShapeParser::ToReal(token, &value))
      return false;
  }
  // The file's matrices act on row vectors: transposed, its translation
  // lands in the fourth column.
  for (int k = 0; k < 16; ++k) list->setMatrixElement(k % 4, k / 4, values[k]);
  return true;
}

// The caller must pass *meshNode as null and *skinSeen as false, since both are set only when
// their block turns up. current and named move together: one flag for the root and one for each
// open block.
bool zv_D3DXParser::parse(FILE* file, const std::string& meshName, bool* animationFound, int* code,
                          zv_TreeData** meshNode, bool* skinSeen) {
  zv_TreeData* const root = m_tree->getRoot();
  zv_TreeData* current = root;
  zv_TreeData* animationSetNode = nullptr;
  bool meshFound = false;
  bool insideMesh = false;
  bool insideAnimationSet = false;
  // Whether each open block, or one enclosing it, carries the mesh name, so
  // that choosing the mesh never walks up a deep nesting again.
  std::vector<bool> named = {false};
  std::string line;
  while (GetLine(file, &line)) {
    // Such a line, for example "{ Bone01 }", opens and closes in one go, so the depth must not
    // change. Inside an animation set it is handed on as a frame reference.
    if (HasBothBraces(line)) {
      if (insideAnimationSet && m_filling) m_filling->ReadFrameReference(line);
      continue;
    }
    if (line.find('{') != std::string::npos) {
      zv_TreeData* node = AddNode(current, line);
      if (!node) {
        *code = 9;
        return false;
      }
      current = node;
      const zv_D3DXPropertyList* list = listOf(node);
      // A block inherits its parent's flag. For the mesh name "Arm", "Frame Arm {" pushes true,
      // and an unnamed Mesh inside it gets true as well.
      named.push_back(named.back() || list->getInstanceName() == meshName);
      const std::string type = lowerType(node);
      if (type == "frametransformmatrix") {
        if (!ReadFrameMatrix(node, file)) {
          *code = 1;
          return false;
        }
      } else if (!meshFound && type == "mesh" && (meshName.empty() || named.back())) {
        // The first match wins. Later meshes still become nodes, but their vertices and faces are
        // not read.
        meshFound = true;
        insideMesh = true;
        *meshNode = node;
        // The mesh step reports its own failure first; the block's code
        // follows, so that both say what was refused.
        if (!m_shape->ReadMeshData(node, file)) {
          *code = 2;
          return false;
        }
      } else if (insideMesh) {
        // Reached only until the chosen mesh closes, so material lists and skin weights of other
        // meshes cannot mix in.
        if (type == "meshtexturecoords") {
          if (!m_shape->ReadVertices(file, 1)) {
            *code = 3;
            return false;
          }
        } else if (type == "meshmateriallist") {
          if (!m_shape->ReadMaterialList(file)) {
            *code = 4;
            return false;
          }
        } else if (type == "skinweights") {
          // Without an animation the weights are not read and the block's lines simply run past.
          if (m_filling && !m_filling->ReadSkinWeights(file)) {
            *code = 5;
            return false;
          }
          *skinSeen = true;
        }
      } else if (type == "animationset") {
        insideAnimationSet = true;
        if (animationFound) *animationFound = true;
        animationSetNode = node;
      } else if (insideAnimationSet && m_filling) {
        if (type == "animation") {
          m_filling->AddFrameAnimation();
        } else if (type == "animationkey" && !m_filling->ReadAnimationKey(file)) {
          *code = 6;
          return false;
        }
      }
    }
    // One line may close several blocks, so each "}" is handled in turn, and the root is tested
    // first because it has no block to close.
    for (size_t at = line.find('}'); at != std::string::npos; at = line.find('}', at + 1)) {
      if (current == root) {
        *code = 7;
        return false;
      }
      // The flags are cleared before current moves to the parent, as they depend on which node is
      // closing.
      if (current == *meshNode) insideMesh = false;
      if (current == animationSetNode) insideAnimationSet = false;
      current = current->getParent();
      named.pop_back();
    }
  }
  if (!meshFound) {
    *code = 8;
    return false;
  }
  return true;
}

bool zv_D3DXParser::ReadData(const std::string& fileName, const std::string& meshName,
                             int materialID, bool solid, bool* animationFound) {
  if (animationFound) *animationFound = false;
  File file = OpenRead(fileName);
  if (!file) return zv_ReadReport("zv_D3DXParser", "ReadData").failOpen(fileName, errno);
  m_shape->Clear();
  m_tree->clear("_D3DXParser_root");

  // The read fills a staging animation; the attached one takes its contents
  // only once the shape is built, so a failed read leaves it as it was and
  // a second read never sums its skin with the first one's.
  zv_D3DXAnimation staging;
  // Staging shares this parser's tree, so it sees the nodes parse is about to add; the tree was
  // emptied just above.
  staging.SetTree(m_tree.get());
  m_filling = m_animation ? &staging : nullptr;

  int code = 0;
  zv_TreeData* meshNode = nullptr;
  bool skinSeen = false;
  const bool parsed = parse(file.get(), meshName, animationFound, &code, &meshNode, &skinSeen);
  // Needs the open file, so it has to come before the reset.
  if (parsed) m_shape->ResolveFaceLines(file.get());
  file.reset();
  if (!parsed) {
    // staging is a local, so m_filling is cleared on both ways out; otherwise it would point at a
    // destroyed object.
    m_filling = nullptr;
    // Every failure has its block's code; the mesh step's own report, when
    // there is one, came first.
    if (code != 0) zv_ReportError("zv_D3DXParser", "ReadData", code);
    return false;
  }
  if (m_filling) {
    m_filling->MakeFrames();
    // A file without skin weights gets a default skin tied to the block around the mesh. meshNode
    // is set here, because parse succeeds only with a mesh found.
    if (!skinSeen) m_filling->MakeDefaultSkin(meshNode->getParent(), m_shape->GetFileVertexSize());
  }
  const bool made = MakeShape(materialID, solid);
  // Comes after MakeShape, which builds the skin map in staging, so the attached animation
  // receives it together with the frames.
  if (made && m_animation) m_animation->swapContents(&staging);
  m_filling = nullptr;
  return made;
}

// The target may be null when ReadData is called directly; the mesh data is still built, but no
// target is filled.
bool zv_D3DXParser::MakeShape(int materialID, bool solid) {
  const zv_ReadReport report("zv_D3DXParser", "MakeShape");
  if (!m_shape->MakeMeshData(materialID)) {
    if (m_target) m_target->Init();
    return report.fail(zv_ReadReport::kID, m_shape->GetFailedFaceLine());
  }
  if (m_target && !m_shape->MakeTargetMesh(m_target, solid)) {
    // The places lead from the mesh's own vertex numbers back to the file's, so that the report
    // names what the user can find there.
    const std::vector<int> places = m_shape->GetVertexPlaces();
    return report.failMeshAs(m_shape->GetFileRefusal(m_target->getMeshRefusal()), 0, &places);
  }
  if (m_texture) m_shape->SetTextureCoords(m_texture);
  // During ReadData this is staging; called on its own, the skin map goes straight into the
  // attached animation. A failure above returns before any map is made.
  zv_D3DXAnimation* animation = m_filling ? m_filling : m_animation;
  if (animation) animation->MakeSkinMap(m_shape.get());
  return true;
}

void zv_D3DXParser::Print() const {
  m_tree->Print();
  m_shape->Print();
}
