data "tivrak_groups" "example" {}

output "groups" {
  value = data.tivrak_groups.example.groups
}
