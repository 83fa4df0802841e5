/*
 * Serves the grey basemap as JPEG tiles from LandTiles and lets a client cache each one for a day,
 * or answers a plain 404 where there is none.
 */
#include "devserver/Endpoints.h"
#include "devserver/LandTiles.h"
#include "devserver/Server.h"

#include <string>

void registerBasemapEndpoints(Server &server)
{
    // The grey raster basemap's tile path, row before column; open without a session.
    server.http().Get(R"(/ArcGIS/rest/services/Canvas/World_Light_Gray_Base/MapServer/tile/(\d{1,2})/(\d{1,7})/(\d{1,7}))",
                      [](const httplib::Request &request, httplib::Response &response) {
        // The route allows at most seven digits, so std::stoi can neither fail nor overflow an
        // int.
        const int z = std::stoi(request.matches[1]);
        const int y = std::stoi(request.matches[2]);
        const int x = std::stoi(request.matches[3]);
        const auto tile = LandTiles::jpegTile(z, y, x);
        if (!tile) {
            response.status = 404;
            response.set_content("Tile not found", "text/plain");
            return;
        }
        response.set_header("Cache-Control", "max-age=86400");
        response.set_content(*tile, "image/jpeg");
    });
}
