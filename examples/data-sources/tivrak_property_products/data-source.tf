# The products of a contract that properties and edge hostnames can be created for.
data "tivrak_property_products" "example" {
  contract_id = "ctr_1-ABCDE"
}

output "products" {
  value = data.tivrak_property_products.example.products
}
