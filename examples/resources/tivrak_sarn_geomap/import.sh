# A geographic map is imported by its domain and its name, separated by a colon: `DOMAIN:MAP_NAME`.
terraform import tivrak_sarn_geomap.example storefront.sarn.net:regions
