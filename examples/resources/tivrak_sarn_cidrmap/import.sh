# A CIDR map is imported by its domain and its name, separated by a colon: `DOMAIN:MAP_NAME`.
terraform import tivrak_sarn_cidrmap.example storefront.sarn.net:offices
