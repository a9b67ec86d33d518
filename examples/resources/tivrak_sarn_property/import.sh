# A property is imported by its domain and its name, separated by a colon: `DOMAIN:PROPERTY_NAME`.
terraform import tivrak_sarn_property.example storefront.sarn.net:www
