/*
 * Parses the text of simple models line by line into a list of coloured triangles and an index
 * from object type to list number. A line starting with '[' closes the open model and starts the
 * next, and a line starting with '<' selects how the lines after it are read. Colours, vertices
 * and triangles gather in per-model lists and become a model only when it closes. Object lines
 * store the number the open model will get on being appended, so the index can name a model before
 * the list holds it.
 */
#include "core/models/map_obj_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/terrain/color_value.h"

namespace quarnel {

// Type -256 reads entry 0, type 0 entry 256 and type 4095 the last one, entry 4351.
const tMapObj* tSimpleModels::Lookup(int type) const {
    if (type < kFirstSimpleModelType || type > kLastSimpleModelType) return nullptr;
    const std::int32_t number = Index[static_cast<std::size_t>(type - kFirstSimpleModelType)];
    if (number < 0 || static_cast<std::size_t>(number) >= List.size()) return nullptr;
    return &List[static_cast<std::size_t>(number)];
}

namespace {

// None holds from a '[' line to the first valid '<' line; data lines in between are reported and
// dropped.
enum class Section { None, Objects, Colors, Vertices, Triangles };

struct Colour {
    std::uint8_t R = 0, G = 0, B = 0;
};

// A triangle as read: the corners are still unrounded and unchecked, and the text is kept for the
// message that CloseModel may have to give.
struct TriangleLine {
    std::array<double, 3> Corners{};
    std::string Line;
};

// Holds the state of one text. Lines must come in file order, and Finish must follow the last one,
// since no '[' line is left to close the final model.
class MapObjParser {
public:
    MapObjParser(tSimpleModels& models, Prompter& prompter) : models_(models), prompter_(prompter) {}

    void Line(std::string_view raw) {
        const std::string_view line = TrimControl(raw);
        if (line.empty() || line.front() == ';') return;
        if (line.front() == '[') {
            if (inModel_) CloseModel();
            inModel_ = true;
            section_ = Section::None;
            return;
        }
        if (!inModel_) {
            // Nothing has opened a model yet, so there is nowhere for the line to go.
            prompter_.Tell("Null section error", line, MessageKind::Error);
            return;
        }
        if (line.front() == '<') {
            SwitchSection(line);
            return;
        }
        switch (section_) {
            case Section::None: prompter_.Tell("Null section error", line, MessageKind::Error); break;
            case Section::Objects: ObjectLine(line); break;
            case Section::Colors: ColourLine(line); break;
            case Section::Vertices: VertexLine(line); break;
            case Section::Triangles: TriangleLineRead(line); break;
        }
    }

    void Finish() {
        // A last model without triangles is not appended, whereas one followed by another '[' line
        // is.
        if (inModel_ && !triangles_.empty()) CloseModel();
    }

private:
    void SwitchSection(std::string_view line) {
        // An unknown section name is reported and the section before it stays in force.
        if (line == "<Objects>") section_ = Section::Objects;
        else if (line == "<Colors>") section_ = Section::Colors;
        else if (line == "<Vertices>") section_ = Section::Vertices;
        else if (line == "<Triangles>") section_ = Section::Triangles;
        else prompter_.Tell("Invalid section", line, MessageKind::Error);
    }

    // The number of the model being read: the next free place in the list.
    std::int32_t CurrentNumber() const { return static_cast<std::int32_t>(models_.List.size()); }

    void ObjectLine(std::string_view line) {
        if (line == "All") {
            // Overwrites the entries of earlier models too; models that follow can take single
            // types back.
            models_.Index.fill(CurrentNumber());
            return;
        }
        const auto type = ParseInt32(line);
        if (!type) {
            prompter_.Tell("Number expected", line, MessageKind::Error);
            return;
        }
        if (*type < kFirstSimpleModelType || *type > kLastSimpleModelType) {
            prompter_.Tell("Invalid data", line, MessageKind::Error);
            return;
        }
        // With two models already in the list, type 10 sets entry 266 to 2.
        models_.Index[static_cast<std::size_t>(*type - kFirstSimpleModelType)] = CurrentNumber();
    }

    // The fields of a data line, one after another; a field that is not a number is reported and
    // counts with the value its text gave up to the fault.
    class Fields {
    public:
        Fields(std::string_view line, Prompter& prompter) : rest_(line), prompter_(prompter) {}
        // Cuts one field off the front per call. "10,20" gives 10, then 20; a third call finds an
        // empty field, reports it and gives 0.
        double Next() {
            const std::size_t comma = rest_.find(',');
            const std::string_view field = rest_.substr(0, comma);
            rest_ = comma == std::string_view::npos ? std::string_view{} : rest_.substr(comma + 1);
            return Number(field);
        }

    private:
        double Number(std::string_view field) {
            // std::from_chars skips no blanks and takes no plus sign, so both are dealt with
            // before it is called.
            std::string_view text = field;
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
            bool negative = false;
            if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
                negative = text.front() == '-';
                text.remove_prefix(1);
            }
            double value = 0;
            const char* end = text.data();
            // Only digits and a point start a number here: no "inf" or "nan".
            if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
                const auto result =
                    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
                if (result.ec == std::errc()) end = result.ptr;
                else value = 0;
            }
            // Text left behind the number is a fault as well: "12x" is reported and counts as 12.
            if (end != text.data() + text.size() || text.empty()) {
                prompter_.Tell("Number expected", field, MessageKind::Error);
            }
            return negative ? -value : value;
        }

        std::string_view rest_;
        Prompter& prompter_;
    };

    // round() of a field for a list number; values beyond the range cannot name anything.
    static std::optional<long> Rounded(double value) {
        // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4.
        const double r = std::nearbyint(value);
        // The test is negated so that NaN, for which both comparisons are false, is refused before
        // the cast.
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
        return static_cast<long>(r);
    }

    void ColourLine(std::string_view line) {
        Fields fields(line, prompter_);
        Colour colour;
        colour.R = RoundToChannel(fields.Next());
        colour.G = RoundToChannel(fields.Next());
        colour.B = RoundToChannel(fields.Next());
        colours_.push_back(colour);
    }

    void VertexLine(std::string_view line) {
        Fields fields(line, prompter_);
        tMapObjVertex vertex;
        vertex.X = static_cast<float>(fields.Next());
        vertex.Y = static_cast<float>(fields.Next());
        vertex.Z = static_cast<float>(fields.Next());
        const auto colour = Rounded(fields.Next());
        // Only colours already read for this model can be named, so they must stand before the
        // vertices that use them.
        if (colour && *colour >= 0 && static_cast<std::size_t>(*colour) < colours_.size()) {
            const Colour& c = colours_[static_cast<std::size_t>(*colour)];
            vertex.R = c.R;
            vertex.G = c.G;
            vertex.B = c.B;
        } else {
            // The vertex keeps its number, so later triangles still name the vertices meant; it is black.
            prompter_.Tell("Invalid data", line, MessageKind::Error);
        }
        vertices_.push_back(vertex);
    }

    void TriangleLineRead(std::string_view line) {
        Fields fields(line, prompter_);
        TriangleLine triangle;
        for (double& corner : triangle.Corners) corner = fields.Next();
        triangle.Line = std::string(line);
        triangles_.push_back(std::move(triangle));
    }

    // Vertices are resolved here, so a model may list its triangles before its vertices.
    void CloseModel() {
        tMapObj model;
        model.Triangles.reserve(triangles_.size());
        for (const TriangleLine& line : triangles_) {
            tMapObjTriangle triangle;
            bool valid = true;
            for (std::size_t k = 0; k < 3; ++k) {
                const auto number = Rounded(line.Corners[k]);
                if (!number || *number < 0 || static_cast<std::size_t>(*number) >= vertices_.size()) {
                    valid = false;
                    break;
                }
                triangle.Corners[k] = vertices_[static_cast<std::size_t>(*number)];
            }
            // One bad corner drops the whole triangle, and the others are kept.
            if (valid) model.Triangles.push_back(triangle);
            else prompter_.Tell("Invalid data", line.Line, MessageKind::Error);
        }
        // Appended even when no triangle is left, so that the number object lines stored for this
        // model stays right and the next model gets the one after it.
        models_.List.push_back(std::move(model));
        // Colour and vertex numbers start again at 0 in each model.
        colours_.clear();
        vertices_.clear();
        triangles_.clear();
    }

    tSimpleModels& models_;
    Prompter& prompter_;
    bool inModel_ = false;
    Section section_ = Section::None;
    std::vector<Colour> colours_;
    std::vector<tMapObjVertex> vertices_;
    std::vector<TriangleLine> triangles_;
};

}  // namespace

// Starts a new parser but keeps what `models` holds, so new models are numbered after those
// present.
void ParseMapObj(std::string_view text, tSimpleModels& models, Prompter& prompter) {
    MapObjParser parser(models, prompter);
    std::string_view rest = text;
    std::string_view line;
    while (NextLine(rest, line)) parser.Line(line);
    parser.Finish();
}

void ReadMapObj(const std::filesystem::path& path, tSimpleModels& models, Prompter& prompter) {
    const tByteList bytes = ReadWholeFile(path);
    ParseMapObj(AsText(bytes), models, prompter);
}

void ReloadMapObj(const std::filesystem::path& path, tSimpleModels& models, Prompter& prompter) {
    // Read before the list is emptied, so a FileError leaves the old models in place. Pointers
    // that Lookup gave out become invalid once the list is cleared.
    const tByteList bytes = ReadWholeFile(path);
    models.List.clear();
    ParseMapObj(AsText(bytes), models, prompter);
}

}  // namespace quarnel
